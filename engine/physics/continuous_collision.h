#pragma once
// Continuous collision (a swept test along the step) costs two sweeps of the
// world per step for each body that uses it, so only bodies that could pass
// through something in one step get it (internal to the physics folder).

#include <cstdint>
#include <vector>

class btCollisionShape;
class btDiscreteDynamicsWorld;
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

// Within a step, lets a body's sweep run only when something it could hit
// is near its path. The broadphase box of a moving body spans its whole
// unhindered path this step, so a body with no pair there, other than
// bodies it may not touch (linked ones, triggers), can meet nothing: its
// sweep would find nothing and is left out. If the solve then changes its
// velocity so that the swept sphere could leave the box the broadphase
// tested, the sweep runs after all. A body left out would have found
// nothing.
class SweepGate {
public:
    SweepGate();
    // After the broadphase, before the step's first sweep.
    void Close(btDiscreteDynamicsWorld& world, float dt);
    // After the solve, before the bodies move.
    void Recheck(float dt);
    // After the bodies moved: every sweep as it was set.
    void Open();

private:
    struct Parked {
        btRigidBody* body;
        float threshold;
    };
    std::vector<uint8_t> near;  // marks by collision object index
    std::vector<Parked> parked;
    bool treeBroadphase = false;
};

}  // namespace zv
