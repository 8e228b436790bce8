#pragma once
// Predicts the ballistic path of a rigid body from its position, velocity
// and linear drag, under the physics gravity when the body uses gravity,
// and finds the first collider the path meets. Points are the exact path
// at every stepSize seconds from the start (for drag d:
// p(t) = p0 + g t / d + (v0 - g / d)(1 - e^(-d t)) / d). The last point is
// the hit point when the path meets something.
//
// With drawDebugLine set, each prediction draws the path as a debug line
// (engine/base/debug_draw.h) for debugLineDuration seconds of real time, in
// place of the line of the prediction before.

#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

namespace zv {

class Collider;
class Rigidbody;

class TrajectoryPredictor : public Component {
public:
    // Settings (scene fields).
    float stepSize = 0.05f;    // seconds of flight between points
    int iterationLimit = 200;  // most points after the start point
    int collisionMask = Physics::kAllLayers;
    bool testCollisions = true;
    bool hitTriggers = false;
    float radius = 0;  // 0: the path is a line; otherwise a sphere of this radius
    bool drawDebugLine = true;
    float debugLineDuration = 0;
    Color lineColor{1, 1, 1, 1};
    float lineWidth = 0.1f;

    // From the body's current state; ignores the body's own colliders.
    void Predict(const Rigidbody* body);
    void Predict(const Vec3& start, const Vec3& velocity, const Vec3& gravity, float drag,
                 const Rigidbody* ignore = nullptr);

    // Results of the last prediction.
    const std::vector<Vec3>& predictionPoints() const { return points; }
    Collider* hitCollider() const { return hit.Get(); }
    bool hitSomething() const { return hitFound; }
    const RaycastHit& hitInfo() const { return hitData; }
    // Seconds of flight from the start to the hit (between two points, not
    // rounded to a step); -1 when the path met nothing.
    float timeToHit() const { return hitTime; }

    void OnDisable() override;
    void OnDestroy() override;

private:
    std::vector<Vec3> points;
    Ref<Collider> hit;
    bool hitFound = false;
    float hitTime = -1;
    RaycastHit hitData;
};

// Where a body thrown from p0 at v0 is after t seconds, under gravity g and
// linear drag d (velocity decaying as exp(-d t)).
Vec3 BallisticPosition(const Vec3& p0, const Vec3& v0, const Vec3& g, float drag, float t);

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterTrajectoryPredictorType();

}  // namespace zv
