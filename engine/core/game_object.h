#pragma once
// A scene object: name, tag, active flag, transform and components.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"

namespace zv {

class Component;
struct TypeInfo;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    bool CompareTag(const std::string& t) const { return tag == t; }

    Transform& transform() { return xform; }
    const Transform& transform() const { return xform; }

    bool activeSelf() const { return selfActive; }
    bool activeInHierarchy() const { return hierarchyActive; }
    // Deactivating stops the waiting routines of every component below.
    void SetActive(bool active);

    // Survives scene changes (roots only: a child is kept with its root).
    void DontDestroyOnLoad();
    bool survivesSceneChange() const;
    int sceneId() const { return scene; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.push_back(t);
        }
        return out;
    }
    // Calls f(T*) for each of GetComponents' entries without gathering them;
    // f may add components (those added are visited too).
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        for (size_t i = 0; i < components.size(); ++i) {
            if (auto* t = dynamic_cast<T*>(components[i].get()); t && t->IsAlive()) f(t);
        }
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Adds a component made by the engine's registry (T must be registered,
    // or is registered on the spot under its C++ name).
    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    bool isDestroyPending() const { return destroyPending; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class TypedListBase;
    friend class TypedLists;
    void OnParentChanged();
    void RefreshHierarchyActive(bool parentActive);
    Component* Attach(std::unique_ptr<Component> c, const TypeInfo& type, uint32_t moments);
    // Storage reuse: the dead object made anew as a freshly made one is
    // (its children and components stay, for the loader to fill in).
    void ResetForReuse();
    // The component made anew at index takes its place as Attach would.
    void Reattach(size_t index, Component* c, const TypeInfo& type);

    Transform xform{this};
    std::vector<std::unique_ptr<Component>> components;
    bool selfActive = true;
    bool hierarchyActive = true;
    bool destroyPending = false;
    bool live = false;   // registered with the engine (not a staged copy)
    int scene = 1;       // 0 = survives scene changes
    uint32_t order = 0;  // when the engine took it in, for the typed lists' order
    // The prefab Instantiate made this root from.
    Prefab origin;
    // Being kept for reuse while its tree is freed.
    bool retained = false;
};

}  // namespace zv

#include "engine/core/type_info.h"

namespace zv {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || hierarchyActive) {
        if (T* t = GetComponent<T>()) return t;
    }
    for (Transform* c : xform.Children()) {
        if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &xform; t; t = t->parent()) {
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace zv
