#pragma once
// Continuous collision (a swept test along the step) costs two sweeps of the
// world per step for each body that uses it, so only bodies that could pass
// through something in one step get it (internal to the physics folder).

class btCollisionShape;
class btRigidBody;

namespace zv {

struct SweepSettings {
    float motionThreshold = 0;  // a step longer than this is swept; 0: never
    float sphereRadius = 0;     // the swept sphere, inside the body
};

// A body that moves less than half its thinnest extent in a step ends it
// less than halfway into whatever it meets, so its contact pushes it back
// the way it came, even off a thin wall; only a longer step is swept, with a
// sphere that fits inside the body.
SweepSettings SweepFor(const btCollisionShape& shape);

// Sets the body's sweep from its shape (none for a kinematic body).
void SetSweep(btRigidBody& body);

}  // namespace zv
