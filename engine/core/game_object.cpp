/*
 * Keeps an object's activity, scene and component list consistent and tells the engine about
 * changes. The effective active state is cached in hierarchyActive and pushed down the tree when
 * an object's own flag or its parent changes. Engine notices depend on live, so a staged tree can
 * be built and altered without them. For storage reuse, ResetForReuse restores the object's own
 * state and Reattach puts each rebuilt component in its slot.
 */
#include "engine/core/game_object.h"

#include <atomic>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/core/registry.h"

namespace zv {

namespace {
// One counter for all, so that an object's components keep their order in
// the typed lists.
uint32_t NextAttachOrder() {
    static std::atomic<uint32_t> attached{0};
    // Relaxed order is enough because only distinct, rising numbers are needed; the first one
    // handed out is 1.
    return attached.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    MarkDead();
    for (auto& c : components) c->owner = this;  // components die with us below
    // Done by hand so that component destructors run while the transform is still linked to its
    // parent and children.
    components.clear();
    xform.DetachFromParent();
    // Child objects are not deleted here, so their parent pointers must be cleared or they would
    // dangle.
    for (Transform* child : xform.children) child->parentT = nullptr;
}

void GameObject::ResetForReuse() {
    Revive();
    tag = "Untagged";
    selfActive = hierarchyActive = true;
    destroyPending = false;
    live = false;
    scene = 1;
    order = 0;
    origin = Prefab();
    xform.localPos = Vec3(0);
    xform.localRot = Quat(1, 0, 0, 0);
    xform.localScl = Vec3(1);
    xform.version = 0;
    // A child is placed under its parent as it is made.
    if (xform.parentT) xform.Touch();
}

void GameObject::Reattach(size_t index, Component* c, const TypeInfo& type) {
    // Released, not deleted: deleting the old pointer would destroy the component just built at
    // the same address.
    components[index].release();  // its storage now holds c
    components[index].reset(c);
    c->owner = this;
    c->type = &type;
    c->moments = type.moments;
    // A new number makes the component sort as newly attached, not in its former place.
    c->order = NextAttachOrder();
}

void GameObject::SetActive(bool active) {
    if (selfActive == active) return;
    selfActive = active;
    // A root counts as having an active parent. Under an inactive parent only selfActive changes,
    // and the object stays inactive in the hierarchy.
    bool parentActive = !xform.parentT || xform.parentT->owner->hierarchyActive;
    RefreshHierarchyActive(parentActive);
}

void GameObject::RefreshHierarchyActive(bool parentActive) {
    bool now = parentActive && selfActive;
    if (now != hierarchyActive) {
        hierarchyActive = now;
        if (live) {
            Engine& e = Engine::Get();
            now ? EngineInternal::ObjectActivated(e, this) : EngineInternal::ObjectDeactivated(e, this);
        }
    }
    // Runs after this object's own notice, so parents are reported before children. It passes the
    // member rather than now, so a change made during the notice reaches the children too.
    for (Transform* child : xform.children) child->owner->RefreshHierarchyActive(hierarchyActive);
}

// An object that loses its parent keeps the scene it had.
void GameObject::OnParentChanged() {
    bool parentActive = !xform.parentT || xform.parentT->owner->hierarchyActive;
    // A child shares its root's scene.
    if (xform.parentT) scene = xform.parentT->owner->scene;
    RefreshHierarchyActive(parentActive);
}

void GameObject::DontDestroyOnLoad() {
    // Starts at the root, so a call on a child marks the whole tree.
    xform.root()->ForEachInSubtree([](Transform& t) { t.owner->scene = 0; });
}

bool GameObject::survivesSceneChange() const { return scene == 0; }

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    return Attach(type.create(), type, type.moments);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo& type, uint32_t moments) {
    c->owner = this;
    c->type = &type;
    c->moments = moments;
    c->order = NextAttachOrder();
    Component* raw = c.get();
    components.push_back(std::move(c));
    // Announced last, once the component is stored and its owner, type, moments and order are set
    // for the engine to use.
    if (live) EngineInternal::ComponentAttached(Engine::Get(), raw);
    return raw;
}

}  // namespace zv
