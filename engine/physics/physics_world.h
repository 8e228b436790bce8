#pragma once
// The Bullet side of the physics components (internal to the physics
// folder; game code uses the components, Physics and PhysicsSystem).
//
// Every collision object's user pointer is its PhysObject. A body's solid
// colliders share one object (a compound shape when there are several or
// one placed off the body's origin); a static collider and every trigger
// have objects of their own, a trigger on a body following that body.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/one_way.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_records.h"

namespace zv {

class Joint;
class PhysicsWorld;

struct QueryFilter {
    int layerMask = Physics::kAllLayers;
    bool triggers = false;
    const Rigidbody* ignoreBody = nullptr;
    // Whether a query may hit anything of a collision object, tested before
    // any of its shapes is: triggers (unless wanted) and the ignored body are
    // left out here, and only here (a trigger and a body's solid parts never
    // share an object, and an object moves with one body at most).
    bool MayHit(const PhysObject& o) const;
    // Whether a part of an object that MayHit let through counts: a collider
    // in the world, on a wanted layer.
    bool Accepts(const Collider* c) const;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();

    // Components joining and leaving.
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    void Add(Collider* c);
    // tell: the other sides of its pairs hear that they ended.
    void Remove(Collider* c, bool tell = true);
    void Add(Joint* j);
    void Remove(Joint* j);

    void BodyChanged(Rigidbody* rb);          // kind or shape: rebuild now if built
    void BodySettingsChanged(Rigidbody* rb);  // drag, gravity, constraints, sleeping
    void BodyMassChanged(Rigidbody* rb);
    void ColliderChanged(Collider* c);
    void JointChanged(Joint* j);
    void WakeTouching(const btCollisionObject* obj);
    // Forces or velocity changes were queued on the body for the next step.
    void Pushed(BodyState& s);

    // Brings the world up to date with the scene.
    void Sync();
    void Step(float dt);

    Vec3 gravity() const { return gravityValue; }
    void SetGravity(const Vec3& g);
    int solverIterations() const { return iterations; }
    void SetSolverIterations(int n);
    int64_t stepCount() const { return steps; }
    int bodyCount() const { return int(bodies.size()); }
    int awakeBodyCount() const;
    bool Empty() const { return bodies.empty() && colliders.empty() && joints.empty(); }
    // Starts over with a fresh Bullet world (same settings); only when empty.
    void Reset();

    // Queries. found is cleared first; its room is kept between calls.
    void OverlapSphere(const Vec3& center, float radius, const QueryFilter& filter, std::vector<Collider*>& found);
    // sync false: the caller has synced and changed nothing since (many casts in a row).
    bool Cast(const Vec3& from, const Vec3& to, float radius, const QueryFilter& filter, RaycastHit* hit,
              bool sync = true);

    btDiscreteDynamicsWorld& dynamics() { return *world; }
    ContactTracker& contacts() { return tracker; }

private:
    void Create();
    void Destroy();
    void ResolvePending();
    Rigidbody* FindOwner(Collider* c) const;
    void Attach(Collider* c, Rigidbody* owner);
    void Detach(Collider* c);
    void RebuildBody(BodyState& s);
    void CreateBody(BodyState& s);
    bool BuildBodyShape(BodyState& s, const btTransform& pose);
    void SetBodyMotion(BodyState& s, bool hasSolid);
    void SetContinuousCollision(BodyState& s, bool hasSolid);
    void PlaceBody(BodyState& s, const btTransform& pose, bool hasSolid);
    void ApplyBodySettings(BodyState& s);
    void CheckBodyMoved(BodyState& s);
    void RebuildOwn(ColliderState& cs);
    bool ResizeOwn(ColliderState& cs, const Vec3& scale);
    void PlaceOwn(ColliderState& cs);
    void RemoveOwn(ColliderState& cs);
    void RebuildJoint(JointState& js);
    void DropJoint(JointState& js);
    void DropJointsOf(const btRigidBody* body);
    void FollowBody(ColliderState& cs);
    void FollowBodies();
    bool NestedBodies();
    void ApplyForces();
    void WriteBack();
    void WakeAround(const btCollisionObject* obj);
    void AddToWorld(PhysObject& o, int group, int mask);
    void RemoveFromWorld(PhysObject& o);

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<OneWayDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btSimulationIslandManager> islands;  // kept from world to world, as the solver is
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    ContactTracker tracker;

    std::vector<Rigidbody*> bodies;        // joining order
    std::vector<Collider*> colliders;      // joining order
    std::vector<Collider*> pending;        // owner to work out
    std::vector<Collider*> resolving;      // pending, taken at a sync
    std::vector<Joint*> joints;            // joining order
    std::vector<BodyState*> pushedBodies;  // forces to apply at the next step
    // Records of bodies and joints that left, for the next to join (objects
    // switched off and on in play, pooled ones, allocate nothing).
    std::vector<PhysicsStatePtr<BodyState>> spareBodies;
    std::vector<PhysicsStatePtr<JointState>> spareJoints;
    std::vector<Collider*> solidParts;  // scratch of BuildBodyShape
    // Collider records likewise, and the collision objects of those with one
    // of their own.
    std::vector<PhysicsStatePtr<ColliderState>> spareColliders;
    std::vector<std::unique_ptr<PhysObject>> spareObjects;
    std::vector<const btCollisionObject*> queryObjects;  // an overlap query's candidates
    // Sync has work beyond following moved transforms: something joined,
    // left or changed since the last one.
    bool changed = true;
    uint64_t transformsSeen = 0;  // the transform clock after the last sync or write-back
    bool nestingKnown = false;    // nested holds for these bodies
    uint64_t nestingSeen = 0;     // the hierarchy clock when nested was worked out
    bool nested = false;
    uint64_t nextColliderId = 1;
    Vec3 gravityValue;
    int iterations;
    int64_t steps = 0;
};

// Shape of a collider for Bullet, and where it sits in the world now.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d, Collider* owner);
btTransform ShapeWorldPose(const Collider& c, const Vec3& worldScale);

}  // namespace zv
