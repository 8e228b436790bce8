/*
 * Makes, finds and destroys scene objects, and reuses the storage of retired ones. New objects are
 * built into a staged list where nothing sees them; Adopt then makes them live and wakes them.
 * Destruction has separate steps: Destroy marks and queues, DestroyNow runs the last callbacks and
 * marks things dead, and FreeDead releases the memory once no moment list points at it. A retired
 * tree leaves the object list just before that release, and Stage builds the next instance of its
 * prefab into it.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/application.h"
#include "engine/base/debug_assert.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/time.h"
#include "engine/core/engine_records.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"

namespace zv {

// ---- objects --------------------------------------------------------------

GameObject* Engine::CreateObject(const std::string& name) {
    std::vector<std::unique_ptr<GameObject>> staged;
    staged.push_back(std::make_unique<GameObject>(name));
    GameObject* go = staged.back().get();
    Adopt(std::move(staged), activeSceneId);
    return go;
}

void Engine::Adopt(std::vector<std::unique_ptr<GameObject>> staged, int sceneId) {
    std::vector<GameObject*> order = spareObjectLists.Take();
    order.reserve(staged.size());
    for (auto& go : staged) {
        Transform* parent = go->xform.parentT;
        ZV_ASSERT(!go->live, "an object is taken into the engine once");
        ZV_ASSERT(!parent || parent->owner->live, "staged objects come after their parents");
        go->scene = parent ? parent->owner->scene : sceneId;
        // The parent's state must be settled by now, which is why parents come first. A child that
        // is itself active under an inactive parent comes out inactive and is not woken.
        go->hierarchyActive = go->selfActive && (!parent || parent->owner->hierarchyActive);
        go->live = true;
        go->order = ++adopted;
        // The waking below walks this list and not objects, which may grow when an Awake creates
        // something.
        order.push_back(go.get());
        objects.push_back(std::move(go));
    }
    // The whole batch is listed before the first of it wakes, as it is in
    // the scene by then.
    for (GameObject* go : order) {
        if (go->IsAlive() && !go->destroyPending && go->hierarchyActive) ListComponents(go);
    }
    for (GameObject* go : order) {
        // Checked per object, because the Awake of an earlier one may have destroyed or
        // deactivated this one.
        if (!go->IsAlive() || go->destroyPending || !go->hierarchyActive) continue;
        OnObjectActivated(go);
    }
    spareObjectLists.Give(order);
    spareStaged.Give(staged);
}

GameObject* Engine::Instantiate(const Prefab& prefab) { return Instantiate(prefab, nullptr); }

bool Engine::Stage(const Prefab& prefab, std::vector<std::unique_ptr<GameObject>>& staged) {
    if (!prefab) {
        Debug::LogError("Instantiate: the prefab is none");
        return false;
    }
    // A kept tree is tried first; if there is none, or it cannot be rebuilt, the prefab is built
    // in new memory.
    if (StageRetired(prefab, staged)) return true;
    std::string error;
    if (!SceneLoader::BuildPrefab(*prefab.get(), staged, error)) {
        Debug::LogError("Instantiate " + prefab.name() + ": " + error);
        return false;
    }
    return true;
}

bool Engine::StageRetired(const Prefab& prefab, std::vector<std::unique_ptr<GameObject>>& staged) {
    auto kept = std::find_if(retired.begin(), retired.end(), [&](const RetiredTree& t) { return t.prefab == prefab; });
    if (kept == retired.end()) return false;
    // Taken off the kept list before the rebuild, so a tree that fails is not offered again.
    // Giving the list back below frees the objects still in it.
    std::vector<std::unique_ptr<GameObject>> tree = std::move(kept->objects);
    retired.erase(kept);
    // A tree that no longer fits its prefab (changed in play) is dropped.
    std::string error;
    const bool built = Renew(tree) && SceneLoader::BuildPrefabInto(*prefab.get(), tree, staged, error);
    spareStaged.Give(tree);
    return built;
}

bool Engine::Renew(std::vector<std::unique_ptr<GameObject>>& tree) {
    // All types are checked before anything is ended, so this refusal leaves the tree whole.
    for (auto& go : tree) {
        for (auto& c : go->components) {
            if (!c->type || !c->type->endInPlace || !c->type->makeInPlace) return false;
        }
    }
    // Every component ends before any is made again, so that references
    // among them are gone and the new ones can take the old tokens.
    renewals.clear();
    for (auto& go : tree) {
        for (auto& c : go->components) {
            // Type and token are read out now: after endInPlace the component no longer exists and
            // only its storage is left.
            const TypeInfo* type = c->type;
            std::shared_ptr<LifeToken> life = c->Life();
            renewals.push_back({type->endInPlace(c.get()), type, std::move(life)});
        }
    }
    size_t next = 0;
    for (auto& go : tree) {
        go->ResetForReuse();
        for (size_t i = 0; i < go->components.size(); ++i) {
            // Both walks go in the same order, so one running index pairs them: with two
            // components on the first object and one on the second, records 0 and 1 go to the
            // first and 2 to the second.
            Renewal& r = renewals[next++];
            Object::ReuseLifeForNext(std::move(r.life));
            go->Reattach(i, r.type->makeInPlace(r.storage), *r.type);
        }
    }
    renewals.clear();
    return true;
}

void Engine::Retire(GameObject* go) {
    if (!go || !go->IsAlive() || go->destroyPending) return;
    Destroy(go);
    // Only roots made by Instantiate have an origin. The pending check above keeps a root from
    // being noted twice; when the list is full the object is just destroyed.
    if (go->origin && retiring.size() < kMaxRetiredTrees) retiring.push_back(go);
}

void Engine::KeepSpares(const Prefab& prefab, int count) {
    for (int i = 0; i < count; ++i) {
        RetiredTree tree{prefab, spareStaged.Take()};
        std::string error;
        // Spares are never adopted, so their components do not wake. The first failure ends the
        // work without a log line. A count above kMaxRetiredTrees gains nothing, as each further
        // tree pushes out the oldest.
        if (!prefab || !SceneLoader::BuildPrefab(*prefab.get(), tree.objects, error)) return;
        KeepTree(std::move(tree));
    }
}

// The newest are kept: the oldest may be of a prefab no longer in use.
void Engine::KeepTree(RetiredTree tree) {
    if (retired.size() >= kMaxRetiredTrees) {
        spareStaged.Give(retired.front().objects);
        retired.erase(retired.begin());
    }
    retired.push_back(std::move(tree));
}

// A retired root, once dead, leaves with its whole tree in the order the
// object list has it (the order it was built in, unless play moved things
// in or out of it, which the rebuild finds).
void Engine::KeepRetired() {
    for (size_t i = 0; i < retiring.size();) {
        GameObject* root = retiring[i];
        // Still waiting for its destruction: DestroyImmediate on some other object can bring us
        // here in mid-frame.
        if (root->IsAlive()) {
            ++i;
            continue;
        }
        retiring.erase(retiring.begin() + long(i));
        // DestroyNow detaches only the top of what it destroys. A root that still has a parent
        // died as part of a larger tree and is freed with it.
        if (root->transform().parent()) continue;
        size_t count = 0;
        root->transform().ForEachInSubtree([&](Transform& t) {
            // The mark lets a single pass over objects pick out the tree in list order, which a
            // walk of the hierarchy need not give.
            t.gameObject().retained = true;
            ++count;
        });
        RetiredTree tree{root->origin, spareStaged.Take()};
        tree.objects.reserve(count);
        for (auto& go : objects) {
            if (!go->retained) continue;
            go->retained = false;
            tree.objects.push_back(std::move(go));
        }
        // The moves left empty slots, which must go before the next round or FreeDead looks into
        // them.
        std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return !o; });
        KeepTree(std::move(tree));
    }
}

GameObject* Engine::Instantiate(const Prefab& prefab, Transform* parent) {
    std::vector<std::unique_ptr<GameObject>> staged = spareStaged.Take();
    if (!Stage(prefab, staged)) return nullptr;
    GameObject* root = staged.front().get();
    root->origin = prefab;
    // Parented before Adopt, which reads the scene and the active state from the parent.
    if (parent) root->transform().SetParent(parent, false);
    Adopt(std::move(staged), parent ? parent->gameObject().scene : activeSceneId);
    return root;
}

GameObject* Engine::Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation) {
    std::vector<std::unique_ptr<GameObject>> staged = spareStaged.Take();
    if (!Stage(prefab, staged)) return nullptr;
    GameObject* root = staged.front().get();
    root->origin = prefab;
    // Placed before Adopt, so that Awake already sees the final position.
    root->transform().SetPositionAndRotation(position, rotation);
    Adopt(std::move(staged), activeSceneId);
    return root;
}

void Engine::Destroy(GameObject* go, float delay) {
    if (!go || !go->IsAlive()) return;
    if (delay > 0) {
        delayedDestroys.push_back({go, nullptr, Time::now + delay});
        return;
    }
    if (go->destroyPending) return;
    // The whole subtree is marked at once, so Update and the searches pass it over for the rest of
    // the frame. A child marked through its parent is not queued again.
    go->transform().ForEachInSubtree([](Transform& t) { t.gameObject().destroyPending = true; });
    destroyQueue.push_back(go);
}

void Engine::Destroy(Component* c, float delay) {
    if (!c || !c->IsAlive()) return;
    if (delay > 0) {
        delayedDestroys.push_back({nullptr, c, Time::now + delay});
        return;
    }
    // Components have no such mark: this one keeps getting its calls until the queue is processed,
    // and a second request finds it dead and does nothing.
    componentDestroyQueue.push_back(c);
}

void Engine::DestroyImmediate(GameObject* go) {
    if (!go || !go->IsAlive()) return;
    DestroyNow(go);
    // The memory is released before this returns, so the caller's plain pointers into the tree are
    // no longer valid.
    FreeDead(true);
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c->IsAlive()) return;
    c->StopAllCoroutines();
    CancelInvoke(c, nullptr);
    if (c->enabledCalled) {
        c->enabledCalled = false;
        c->OnDisable();
    }
    // A component whose object was never active had no Awake and so gets no OnDestroy. It is
    // marked dead only afterwards, so it still counts as alive inside its last callbacks.
    if (c->awoken) c->OnDestroy();
    c->MarkDead();
    typed.Remove(*c);
    listsDirty = true;
}

void Engine::DestroyNow(GameObject* go) {
    if (!go->IsAlive()) return;
    std::vector<GameObject*> subtree = spareObjectLists.Take();
    // Collected up front because the callbacks below may rearrange the hierarchy.
    go->transform().ForEachInSubtree([&](Transform& t) { subtree.push_back(&t.gameObject()); });
    for (GameObject* o : subtree) {
        o->destroyPending = true;
        for (size_t i = 0; i < o->components.size(); ++i) DestroyComponentNow(o->components[i].get());
    }
    // Links inside the dead tree stay as they are; KeepRetired follows them to find all of it.
    go->transform().DetachFromParent();
    for (GameObject* o : subtree) o->MarkDead();
    spareObjectLists.Give(subtree);
    listsDirty = true;
}

void Engine::ProcessDestroys() {
    for (size_t i = 0; i < delayedDestroys.size();) {
        // The reference stays good through the calls below, since Destroy without a delay adds
        // nothing to this list. An entry made at 12.0 with a delay of 0.5 goes in the first frame
        // whose time reaches 12.5.
        auto& d = delayedDestroys[i];
        if (d.due <= Time::now) {
            if (GameObject* go = d.object.Get()) Destroy(go);
            if (Component* c = d.component.Get()) Destroy(c);
            delayedDestroys.erase(delayedDestroys.begin() + long(i));
        } else {
            ++i;
        }
    }
    bool freedObjects = false;
    // Repeated until both queues are empty, because an OnDestroy may destroy more; that goes in
    // this frame too.
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        // Swapped, not moved, so that the queues keep their storage.
        std::swap(objectBatch, destroyQueue);
        std::swap(componentBatch, componentDestroyQueue);
        for (const Ref<Component>& c : componentBatch) {
            if (c) DestroyComponentNow(c.Get());
        }
        for (const Ref<GameObject>& go : objectBatch) {
            if (go) DestroyNow(go.Get());
            freedObjects = true;
        }
        objectBatch.clear();
        componentBatch.clear();
    }
    if (listsDirty) FreeDead(freedObjects);
}

void Engine::FreeDead(bool objectsToo) {
    // Out of the moment lists first: they must never point at freed memory.
    CompactLists();
    for (auto& go : objects) {
        // Dead objects keep their components here: they are either freed whole below or kept as a
        // tree whose components Renew makes again in place.
        if (go->IsAlive()) {
            std::erase_if(go->components, [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
        }
    }
    if (!objectsToo) return;
    // Before the erase, because retiring holds plain pointers: kept trees move out and dead roots
    // leave that list while their memory is still there.
    if (!retiring.empty()) KeepRetired();
    std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); });
}

void Engine::CompactLists() {
    auto dead = [](Component* c) { return !c->IsAlive(); };
    std::erase_if(updateList, dead);
    std::erase_if(lateUpdateList, dead);
    std::erase_if(fixedUpdateList, dead);
    std::erase_if(guiList, dead);
    std::erase_if(pauseList, dead);
    listsDirty = false;
}

GameObject* Engine::Find(const std::string& path) const {
    std::string_view p = path;
    if (!p.empty() && p[0] == '/') p.remove_prefix(1);
    size_t slash = p.find('/');
    // For "/Ship/Gun" the root name is "Ship" and "Gun" is looked up beneath it. If that fails,
    // the search goes on to the next root of the same name. A name without a slash matches roots
    // only. Inactive objects are found too, unlike in the searches by tag.
    std::string_view rootName = p.substr(0, slash);
    for (auto& go : objects) {
        if (go->transform().parent() || go->destroyPending || go->name != rootName) continue;
        if (slash == std::string_view::npos) return go.get();
        if (Transform* t = go->transform().Find(p.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
    for (auto& go : objects) {
        if (!go->destroyPending && go->activeInHierarchy() && go->tag == tag) return go.get();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& go : objects) {
        if (!go->destroyPending && go->activeInHierarchy() && go->tag == tag) out.push_back(go.get());
    }
    return out;
}

void Engine::UnloadActiveScene() {
    std::vector<GameObject*> roots;
    for (auto& go : objects) {
        if (go->IsAlive() && go->scene == activeSceneId && !go->transform().parent()) {
            roots.push_back(go.get());
        }
    }
    // Raised only around the callbacks, so that components can tell a scene change from an
    // ordinary destruction.
    tearingDown = true;
    for (GameObject* go : roots) DestroyNow(go);
    tearingDown = false;
    FreeDead(true);
    std::erase_if(invokes, [](const InvokeEntry& e) { return !e.owner; });
    std::vector<EngineSystem*> unloading;
    // Systems are told last, when the scene's objects have already been freed.
    for (EngineSystem* s : SystemsNow(systems, unloading)) s->SceneUnloaded();
}

}  // namespace zv
