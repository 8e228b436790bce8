#pragma once
// The rule of one-way colliders (Collider::oneWay), shared by contacts and
// trigger overlaps: a pair with a one-way side interacts only when the
// other side was above that side's top one step ago (moving with it), so
// a body rising through from below, or already inside, passes.

class btCollisionObject;

namespace zv {

// True when the pair must be left out this step of dt seconds.
bool OneWayPassesThrough(const btCollisionObject& x, const btCollisionObject& y, float dt);

}  // namespace zv
