/*
 * Builds the tweens that move, scale and rotate a transform and hands them to the tween system,
 * which owns them. Each DO function wraps its target and end value in a VectorTween or
 * RotationTween and returns the stored tween for chained setters. The transform is read only in
 * Begin, so what moves it during the delay still counts toward the start. Apply then computes each
 * value from that stored start, not from the previous frame.
 */
#include "engine/tween/transform_tweens.h"

#include <cmath>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_system.h"

namespace zv {

namespace {

// Selects which vector of the transform a VectorTween reads and writes; Read and Write must agree
// on it.
enum class Channel { LocalPosition, Position, LocalScale };

// A straight line from the start value to the end value.
class VectorTween : public Tween {
public:
    VectorTween(Transform& t, Channel channel, const Vec3& end, float duration)
        : Tween(t.gameObject(), duration), channel(channel), end(end) {}

protected:
    void Begin() override {
        start = Read();
        change = end - start;
    }
    // Progress may pass 1 in incremental loops: from x = 0 to x = 2, a progress of 2.5 writes x =
    // 5.
    void Apply(float progress) override { Write(start + change * progress); }

private:
    // Dereferences the target unchecked; Tween's Advance and Kill test that it lives before they
    // reach Begin or Apply.
    Transform& transform() const { return target()->transform(); }
    Vec3 Read() const {
        switch (channel) {
            case Channel::LocalPosition:
                return transform().localPosition();
            case Channel::Position:
                return transform().position();
            case Channel::LocalScale:
                break;
        }
        return transform().localScale();
    }
    void Write(const Vec3& v) const {
        switch (channel) {
            case Channel::LocalPosition:
                return transform().SetLocalPosition(v);
            case Channel::Position:
                return transform().SetPosition(v);
            case Channel::LocalScale:
                return transform().SetLocalScale(v);
        }
    }

    Channel channel;
    Vec3 end, start{0}, change{0};
};

// The rotation `progress` times along the turn `delta` (a turn of at most
// half a circle, so that any progress, even beyond 1, follows it onward).
Quat PartOfTurn(const Quat& delta, float progress) {
    float angle = glm::angle(delta);
    // A turn this small has no dependable axis, so it counts as no turn.
    if (angle < 1e-6f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(angle * progress, glm::axis(delta));
}

// Holds the data for both modes: Euler angles for FastBeyond360, a start rotation and a turn for
// Fast. Begin fills both sets and Apply uses one.
class RotationTween : public Tween {
public:
    RotationTween(Transform& t, bool world, const Vec3& endEuler, float duration, RotateMode mode)
        : Tween(t.gameObject(), duration), world(world), mode(mode), endEuler(endEuler) {}

protected:
    void Begin() override {
        Quat current = world ? transform().rotation() : transform().localRotation();
        startRotation = current;
        // These angles are derived from the quaternion, so they can differ from the ones the
        // rotation was set with, and whole turns are lost.
        startEuler = ToEulerDegrees(current);
        changeEuler = endEuler - startEuler;
        // The shortest turn from the start to the end rotation.
        turn = EulerDegrees(endEuler) * glm::inverse(current);
        // A quaternion and its negative are the same rotation, but w >= 0 picks the way round of
        // at most 180 degrees. A 270 degree turn about z has w near -0.71; negated, it is 90
        // degrees the other way.
        if (turn.w < 0) turn = -turn;
    }
    void Apply(float progress) override {
        // The turn was taken as end * inverse(start), so it must multiply the start from the left
        // to reach the end. Normalizing removes rounding drift from the product.
        Quat q = mode == RotateMode::FastBeyond360 ? EulerDegrees(startEuler + changeEuler * progress)
                                                   : glm::normalize(PartOfTurn(turn, progress) * startRotation);
        if (world) {
            transform().SetRotation(q);
        } else {
            transform().SetLocalRotation(q);
        }
    }

private:
    Transform& transform() const { return target()->transform(); }

    bool world;
    RotateMode mode;
    Vec3 endEuler, startEuler{0}, changeEuler{0};
    Quat startRotation{1, 0, 0, 0}, turn{1, 0, 0, 0};
};

Tween& AddVector(Transform& t, Channel channel, const Vec3& end, float duration) {
    return TweenSystem::Get().Add(std::make_unique<VectorTween>(t, channel, end, duration));
}

Tween& AddRotation(Transform& t, bool world, const Vec3& endEuler, float duration, RotateMode mode) {
    return TweenSystem::Get().Add(std::make_unique<RotationTween>(t, world, endEuler, duration, mode));
}

}  // namespace

Tween& DOLocalRotate(Transform& target, const Vec3& endEuler, float duration, RotateMode mode) {
    return AddRotation(target, false, endEuler, duration, mode);
}

Tween& DORotate(Transform& target, const Vec3& endEuler, float duration, RotateMode mode) {
    return AddRotation(target, true, endEuler, duration, mode);
}

Tween& DOScale(Transform& target, const Vec3& endScale, float duration) {
    return AddVector(target, Channel::LocalScale, endScale, duration);
}

Tween& DOScale(Transform& target, float endScale, float duration) { return DOScale(target, Vec3(endScale), duration); }

Tween& DOLocalMove(Transform& target, const Vec3& endPosition, float duration) {
    return AddVector(target, Channel::LocalPosition, endPosition, duration);
}

Tween& DOMove(Transform& target, const Vec3& endPosition, float duration) {
    return AddVector(target, Channel::Position, endPosition, duration);
}

// Matches by game object, so move, scale and rotation tweens on it end together.
int DOKill(Transform& target, bool complete) { return TweenSystem::Get().KillAll(target.gameObject(), complete); }

}  // namespace zv
