#pragma once
// The rule of one-way colliders (Collider::oneWay), shared by contacts and
// trigger overlaps: a pair with a one-way side interacts only when the
// other side was above that side's top one step ago (moving with it), so
// a body rising through from below, or already inside, passes.

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace zv {

// True when the pair must be left out this step of dt seconds.
bool OneWayPassesThrough(const btCollisionObject& x, const btCollisionObject& y, float dt);

// The near phase applies the rule itself; a fast (swept) body's sweep and
// its predicted contacts never pass through it, and ask the dispatcher
// whether the pair needs a response instead.
class OneWayDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    void SetStepTime(float dt) { stepTime = dt; }
    bool needsResponse(const btCollisionObject* x, const btCollisionObject* y) override;

private:
    float stepTime = 0.02f;
};

}  // namespace zv
