/*
 * Stores each object's placement relative to its parent and works out world values on demand by
 * going up the parent chain. World setters convert their argument into the parent's space and end
 * in the local setters, which stamp the transform from a shared counter. Nothing is cached, so
 * moving a parent needs no update of its children; WorldVersion finds such moves by looking at the
 * ancestors' stamps.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace zv {

namespace {
uint64_t transformClock = 0;
uint64_t hierarchyClock = 0;
}  // namespace

// Stamps come from one counter for all transforms, so a later change has a higher number wherever
// in the tree it happens.
void Transform::Touch() { version = ++transformClock; }

uint64_t Transform::Clock() { return transformClock; }
uint64_t Transform::HierarchyClock() { return hierarchyClock; }

// One stack per thread, with room for 256 entries before it has to grow.
std::vector<Transform*>& Transform::WalkStack() {
    thread_local std::vector<Transform*> stack = [] {
        std::vector<Transform*> s;
        s.reserve(256);
        return s;
    }();
    return stack;
}

// The newest stamp on the chain counts: with 5 here and 9 on the parent the result is 9.
uint64_t Transform::WorldVersion() const {
    uint64_t v = version;
    for (const Transform* t = parentT; t; t = t->parentT) v = std::max(v, t->version);
    return v;
}

Vec3 Transform::position() const { return parentT ? parentT->TransformPoint(localPos) : localPos; }

Quat Transform::rotation() const { return parentT ? parentT->rotation() * localRot : localRot; }

// Multiplies axis by axis and ignores rotations between the levels, so it is approximate under a
// rotated child of an unevenly scaled parent.
Vec3 Transform::lossyScale() const { return parentT ? parentT->lossyScale() * localScl : localScl; }

void Transform::SetPosition(const Vec3& world) {
    SetLocalPosition(parentT ? parentT->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quat& world) {
    SetLocalRotation(parentT ? glm::inverse(parentT->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(const Vec3& world, const Quat& rot) {
    SetPosition(world);
    SetRotation(rot);
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPos = p;
    Touch();
}

void Transform::SetLocalRotation(const Quat& q) {
    // Normalizing keeps rounding errors from building up over repeated rotations.
    localRot = glm::normalize(q);
    Touch();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScl = s;
    Touch();
}

void Transform::Translate(const Vec3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vec3& eulerDeg, Space space) {
    Quat q = EulerDegrees(eulerDeg);
    if (space == Space::Self) {
        // With q on the right the turn is about the object's own axes; on the left, as below,
        // about the world's.
        SetLocalRotation(localRot * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(const Vec3& axis, float angleDeg, Space space) {
    Vec3 a = NormalizedOrZero(axis);
    if (a == Vec3(0) || !std::isfinite(angleDeg) || !std::isfinite(a.x + a.y + a.z)) return;
    Quat q = glm::angleAxis(angleDeg * kDeg2Rad, a);
    if (space == Space::Self) {
        SetLocalRotation(localRot * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    Vec3 dir = worldTarget - position();
    // A target this close gives no usable direction, so the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::SetForward(const Vec3& dir) {
    if (NormalizedOrZero(dir) == Vec3(0) || !std::isfinite(dir.x + dir.y + dir.z)) return;
    SetRotation(LookRotation(dir));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    // Scale, then rotation, then offset. Unrotated, with scale 2 and position x = 10, a local x of
    // 1 becomes 12; InverseTransformPoint undoes it as (12 - 10) / 2 = 1.
    Vec3 p = localRot * (localScl * local) + localPos;
    return parentT ? parentT->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    Vec3 p = parentT ? parentT->InverseTransformPoint(world) : world;
    p = glm::inverse(localRot) * (p - localPos);
    // An axis scaled to zero can't be inverted, so its coordinate becomes 0.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(p.x, localScl.x), safeDiv(p.y, localScl.y), safeDiv(p.z, localScl.z)};
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = glm::translate(Mat4(1), localPos) * glm::mat4_cast(localRot) * glm::scale(Mat4(1), localScl);
    return parentT ? parentT->localToWorldMatrix() * local : local;
}

void Transform::DetachFromParent() {
    if (!parentT) return;
    std::erase(parentT->children, this);
    parentT = nullptr;
    ++hierarchyClock;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentT) return;
    // A cycle would leave the walks up the parents without an end.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // no cycles
    // World values are taken while the old parent is still linked; the setters below then convert
    // them against the new one.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    DetachFromParent();
    parentT = newParent;
    if (newParent) newParent->children.push_back(this);
    ++hierarchyClock;
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1);
        // World scale 6 under a parent scale of 2 gives local 3; under a parent scale of 0 the 6
        // is kept.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        localScl = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    // Needed even when the local values stay, since the new parent changes the world placement.
    Touch();
    owner->OnParentChanged();
}

int Transform::GetSiblingIndex() const {
    if (!parentT) return 0;
    auto it = std::find(parentT->children.begin(), parentT->children.end(), this);
    return int(it - parentT->children.begin());
}

// Each part is matched against direct children only, and the first of equal names wins. An empty
// path returns this transform, a missing name null, and "a/" the same as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* node = this;
    while (!path.empty() && node) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : node->children) {
            if (c->owner->name == part) {
                next = c;
                break;
            }
        }
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(node);
}

// A transform counts as its own child here.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parentT) {
        if (t == other) return true;
    }
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parentT) t = t->parentT;
    return t;
}

}  // namespace zv
