#pragma once
// Placement of a scene object: local position, rotation and scale relative
// to its parent, and its ordered children.

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/math.h"

namespace zv {

class GameObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(GameObject* owner) : owner(owner) {}

    GameObject& gameObject() const { return *owner; }

    // World placement.
    Vec3 position() const;
    void SetPosition(const Vec3& world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    void SetPositionAndRotation(const Vec3& world, const Quat& rot);
    Vec3 eulerAngles() const { return ToEulerDegrees(rotation()); }
    void SetEulerAngles(const Vec3& deg) { SetRotation(EulerDegrees(deg)); }
    Vec3 lossyScale() const;

    // Local placement.
    const Vec3& localPosition() const { return localPos; }
    void SetLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRot; }
    void SetLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return ToEulerDegrees(localRot); }
    void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(EulerDegrees(deg)); }
    const Vec3& localScale() const { return localScl; }
    void SetLocalScale(const Vec3& s);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    void Translate(const Vec3& delta, Space space = Space::Self);
    void Rotate(const Vec3& eulerDeg, Space space = Space::Self);
    // By angleDeg about axis (in this object's space or the world's); a zero
    // or non-finite axis or angle leaves the rotation as it is.
    void Rotate(const Vec3& axis, float angleDeg, Space space = Space::Self);
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));
    // Turns +z to the world direction dir, keeping +y towards the world up.
    void SetForward(const Vec3& dir);

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Mat4 localToWorldMatrix() const;

    // Hierarchy.
    Transform* parent() const { return parentT; }
    // Re-parents; with worldPositionStays the world placement is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return int(children.size()); }
    Transform* GetChild(int i) const { return children[size_t(i)]; }
    const std::vector<Transform*>& Children() const { return children; }
    int GetSiblingIndex() const;
    // A descendant by a "/"-separated path of names.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    Transform* root();
    // Calls f on this transform and every one below it, a parent before its
    // children (the last child first). When f returns false, what is below
    // the transform it was given is skipped.
    template <class F>
    void ForEachInSubtree(F&& f);

    // Increases whenever this transform's world placement may have changed
    // (its own or an ancestor's setter ran). Physics uses it to spot bodies
    // moved by hand.
    uint64_t WorldVersion() const;
    // Counters of every placement change and every change of parent, all
    // transforms together: while both stand still, nothing has moved.
    static uint64_t Clock();
    static uint64_t HierarchyClock();

private:
    friend class GameObject;
    friend class Engine;
    void Touch();
    void DetachFromParent();
    static std::vector<Transform*>& WalkStack();

    GameObject* owner;
    Transform* parentT = nullptr;
    std::vector<Transform*> children;
    Vec3 localPos{0};
    Quat localRot{1, 0, 0, 0};
    Vec3 localScl{1};
    uint64_t version = 0;
};

template <class F>
void Transform::ForEachInSubtree(F&& f) {
    // One stack for every walk on this thread, so that a walk allocates
    // nothing once it has grown; a walk started inside f uses the part
    // above this one's.
    std::vector<Transform*>& stack = WalkStack();
    const size_t base = stack.size();
    struct Unwind {
        std::vector<Transform*>& stack;
        size_t base;
        ~Unwind() { stack.resize(base); }
    } unwind{stack, base};
    stack.push_back(this);
    while (stack.size() > base) {
        Transform* t = stack.back();
        stack.pop_back();
        if constexpr (std::is_same_v<std::invoke_result_t<F&, Transform&>, bool>) {
            if (!f(*t)) continue;
        } else {
            f(*t);
        }
        stack.insert(stack.end(), t->children.begin(), t->children.end());
    }
}

}  // namespace zv
