#pragma once
// Behaviour attached to a scene object. A component overrides only the
// moments it needs; the engine keeps one list per moment, so a component
// without Update costs nothing per frame. Overrides must be public.

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace zv {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

// The per-frame moments a component type takes part in.
enum Moment : uint32_t {
    kMomentUpdate = 1u << 0,
    kMomentLateUpdate = 1u << 1,
    kMomentFixedUpdate = 1u << 2,
    kMomentGUI = 1u << 3,
    kMomentPause = 1u << 4,
    kMomentCollisionEnter = 1u << 5,
    kMomentCollisionStay = 1u << 6,
    kMomentCollisionExit = 1u << 7,
    kMomentTriggerEnter = 1u << 8,
    kMomentTriggerExit = 1u << 9,
};

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool on);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // "Name (Type)", the text form used in log lines.
    std::string ToString() const;
    const std::string& TypeName() const;

    // Waiting routines run on this component and stop with it.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Calls a registered operation of this component by name after a delay
    // in seconds of game time.
    void Invoke(const std::string& method, float delaySeconds);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;

    // Moments. Awake runs once, when the object is first active; Start runs
    // before the component's first fixed step or frame step.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnGUI() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}

    uint32_t Moments() const { return moments; }
    bool HasMoment(Moment m) const { return (moments & m) != 0; }

private:
    friend class GameObject;
    friend class Engine;
    friend class TypedListBase;
    friend class TypedLists;
    GameObject* owner = nullptr;
    const TypeInfo* type = nullptr;
    uint32_t moments = 0;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false;  // OnEnable ran without a matching OnDisable
    int routineCount = 0;
    bool listed = false;    // in the typed lists of its type
    uint64_t listMask = 0;  // which typed lists, while listed
    uint32_t order = 0;     // attachment order, for the lists' scene order
};

// Which moments T overrides, found at compile time: an inherited member has
// the type of Component's own.
template <class T>
constexpr uint32_t MomentsOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kMomentUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kMomentLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kMomentFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kMomentGUI;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>) m |= kMomentPause;
    using C = void (Component::*)(const Collision&);
    using Tr = void (Component::*)(Collider*);
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), C>) m |= kMomentCollisionEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), C>) m |= kMomentCollisionStay;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit), C>) m |= kMomentCollisionExit;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), Tr>) m |= kMomentTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), Tr>) m |= kMomentTriggerExit;
    return m;
}

}  // namespace zv

#include "engine/core/game_object.h"

namespace zv {
template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
}  // namespace zv
