#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/physics/bullet_memory.h"
#include "engine/physics/continuous_collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/kept_islands_world.h"
#include "engine/physics/one_way.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world_detail.h"
#include "engine/physics/rigidbody.h"

namespace zv {

namespace {

// Before any Bullet object exists: blocks taken before the free lists are in
// use may not be given to them.
const bool bulletFreeLists = (UseBulletFreeLists(), true);

// Two colliders in contact share the mean of their friction and bounciness.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    // The wrapper's shape is the compound's child that was hit, not the whole compound, so each
    // part brings its own material. Bullet calls this only for objects flagged
    // CF_CUSTOM_MATERIAL_CALLBACK, which SetBodyMotion and RebuildOwn set. A detached collider's
    // pointer is null, and Bullet's own values then stand.
    auto* c0 = static_cast<const Collider*>(w0->getCollisionShape()->getUserPointer());
    auto* c1 = static_cast<const Collider*>(w1->getCollisionShape()->getUserPointer());
    if (c0 && c1) {
        // Replaces Bullet's default, the product: frictions of 0.2 and 0.6 give 0.4 here and would
        // give 0.12 there.
        cp.m_combinedFriction = 0.5f * (c0->friction() + c1->friction());
        cp.m_combinedRestitution = 0.5f * (c0->bounciness() + c1->bounciness());
    }
    return true;
}

// Pairs with a one-way side are left out while the other side comes from
// below; the rest go through Bullet's own near phase.
void NearPhase(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* x = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* y = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (x && y && OneWayPassesThrough(*x, *y, float(info.m_timeStep))) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Joints a busy scene holds at once (the road's springs and a push's
// anchors), and the solver rows they make (up to 6 each, 3 on average).
constexpr int kJoints = 512, kJointRows = 1536;
// What a busy scene's awake islands hold at once: the bodies the world has
// room for, and twice the most contacts seen in long bot runs of the road.
constexpr IslandRoom kIslandRoom{512, 1024, kJoints};

// The solver's working arrays start with room for a busy scene (about
// 500 kB), so that play reaching a new most of contacts or joints does not
// grow them (Bullet grows them to the exact count, so every new most would).
class RoomySolver : public btSequentialImpulseConstraintSolver {
public:
    RoomySolver() {
        constexpr int kBodies = 256, kContacts = 256;
        m_tmpSolverBodyPool.reserve(kBodies);
        m_tmpSolverContactConstraintPool.reserve(kContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);
        m_tmpSolverNonContactConstraintPool.reserve(kJointRows);
        // The contact rows' orders are grown to the exact count, not
        // doubled: room for twice the most contact points long bot runs
        // of the road reach, at 4 bytes a row.
        constexpr int kContactRows = 4096;
        m_orderTmpConstraintPool.reserve(kContactRows);
        m_orderFrictionConstraintPool.reserve(2 * kContactRows);
        m_orderNonContactConstraintPool.reserve(kJointRows);
        m_tmpConstraintSizesPool.reserve(kJoints);
    }
};

constexpr size_t kSpareBroadphaseNodes = 256;
// Shapes and collision objects of colliders and bodies rebuilt in play (a
// piece resized, a trigger that follows a new body), beyond the most there
// ever were at once.
constexpr size_t kSpareBuilt = 64;

}  // namespace

void PhysicsStateDeleter::operator()(BodyState* s) const { delete s; }
void PhysicsStateDeleter::operator()(ColliderState* s) const { delete s; }
void PhysicsStateDeleter::operator()(JointState* s) const { delete s; }

bool QueryFilter::MayHit(const PhysObject& o) const {
    if (o.trigger && !triggers) return false;
    return !(ignoreBody && o.body == ignoreBody);
}

bool QueryFilter::Accepts(const Collider* c) const {
    if (!c || !c->physicsState()) return false;
    const int layer = c->layer();
    return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0;
}

// ---- the world ----------------------------------------------------------

PhysicsWorld::PhysicsWorld() : gravityValue(PhysicsDefaults::kGravity), iterations(PhysicsDefaults::kSolverIterations) {
    // Room for a busy scene's components from the start, so that a run that
    // goes further than any before (more coins and step roads at once) does
    // not grow these in play.
    for (auto* list : {&colliders, &pending, &resolving}) list->reserve(1024);
    bodies.reserve(512);
    joints.reserve(512);
    pushedBodies.reserve(512);
    Create();
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave first; cut loose any that are still here.
    for (Joint* j : joints) {
        DropJoint(*j->state);
        j->state.reset();
    }
    for (Collider* c : colliders) {
        RemoveOwn(*c->state);
        c->state.reset();
    }
    for (Rigidbody* rb : bodies) {
        RemoveFromWorld(rb->state->solid);
        rb->state.reset();
    }
    Destroy();
}

void PhysicsWorld::Create() {
    (void)bulletFreeLists;
    UseBulletFreeLists();
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<OneWayDispatcher>(config.get());
    dispatcher->setNearCallback(&NearPhase);
    broadphase = std::make_unique<btDbvtBroadphase>();
    // Nodes for bodies that come into the world in play (a piece rebuilt, a
    // body woken into another group) beyond the most there ever were.
    // Bullet takes aligned blocks with room to align them in.
    StockBulletBlocks(sizeof(btDbvtNode) + sizeof(void*) + 15, kSpareBroadphaseNodes);
    for (size_t made : {sizeof(btBoxShape), sizeof(btSphereShape), sizeof(btCapsuleShape), sizeof(btCollisionObject),
                        sizeof(btRigidBody)}) {
        StockBulletBlocks(made + sizeof(void*) + 15, kSpareBuilt);
    }
    if (!solver) solver = std::make_unique<RoomySolver>();
    if (!islands) {
        islands = std::make_unique<btSimulationIslandManager>();
        // Its union-find table, one entry per object, is sized each step.
        islands->getUnionFind().allocate(4096);
    }
    world = std::make_unique<KeptIslandsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get(),
                                               islands.get(), kIslandRoom);
    // Static objects' boxes are refreshed when they are moved by hand.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(ToBt(gravityValue));
    world->getSolverInfo().m_numIterations = iterations;
    gContactAddedCallback = &CombineMaterials;
    tracker.Clear();
}

void PhysicsWorld::Destroy() {
    tracker.Clear();
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
}

// Stops unless Empty() holds, because live records would keep pointers into the old world.
// Starting ids at 1 again gives a reloaded scene the same ids, and with them the same order of
// parts and query results.
void PhysicsWorld::Reset() {
    if (!Empty()) return;
    // The solver is kept, reset to how it started: its working arrays keep
    // their room, so the next scene's play does not grow them again.
    std::unique_ptr<btSequentialImpulseConstraintSolver> kept = std::move(solver);
    Destroy();
    kept->reset();
    solver = std::move(kept);
    Create();
    nextColliderId = 1;
    steps = 0;
}

// Bullet's own setGravity passes over sleeping bodies, so each built body is set again and woken;
// without the wake a body at rest would ignore the change. Bodies not yet built pick up
// gravityValue in PlaceBody.
void PhysicsWorld::SetGravity(const Vec3& g) {
    gravityValue = g;
    world->setGravity(ToBt(g));
    for (Rigidbody* rb : bodies) {
        if (!rb->state->built()) continue;
        ApplyBodySettings(*rb->state);
        rb->state->rigid()->activate(true);
    }
}

void PhysicsWorld::SetSolverIterations(int n) {
    iterations = std::clamp(n, 1, 1000);
    world->getSolverInfo().m_numIterations = iterations;
}

int PhysicsWorld::awakeBodyCount() const {
    int n = 0;
    for (Rigidbody* rb : bodies) {
        if (rb->state->built() && rb->state->rigid()->isActive()) ++n;
    }
    return n;
}

void PhysicsWorld::AddToWorld(PhysObject& o, int group, int mask) {
    if (o.inWorld || !o.object) return;
    if (auto* body = btRigidBody::upcast(o.object.get())) {
        world->addRigidBody(body, group, mask);
    } else {
        world->addCollisionObject(o.object.get(), group, mask);
    }
    o.inWorld = true;
}

void PhysicsWorld::RemoveFromWorld(PhysObject& o) {
    if (!o.inWorld) return;
    if (auto* body = btRigidBody::upcast(o.object.get())) {
        world->removeRigidBody(body);
    } else {
        world->removeCollisionObject(o.object.get());
    }
    o.inWorld = false;
}

// Bodies resting on or touching obj, which would otherwise sleep on in mid-air.
void PhysicsWorld::WakeTouching(const btCollisionObject* obj) {
    // Goes by contact manifolds, which disappear with the object's pairs, so callers must wake
    // before they remove. A manifold may hold no contact points, so a body that is only close by
    // can wake too.
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (m->getBody0() == obj) other = m->getBody1();
        if (m->getBody1() == obj) other = m->getBody0();
        if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

// Bodies touching obj where it was, and those in its box where it is now.
void PhysicsWorld::WakeAround(const btCollisionObject* obj) {
    WakeTouching(obj);
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o && !o->isStaticOrKinematicObject()) o->activate(true);
            return true;
        }
    } waker;
    btVector3 mn, mx;
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn, mx);
    broadphase->aabbTest(mn, mx, waker);
}

// ---- the step -------------------------------------------------------------

void PhysicsWorld::Sync() {
    // transformsSeen holds the Transform clock of the last pass, so a still scene skips the walk
    // over bodies and joints. The last step may have moved bodies all the same, and their triggers
    // still have to catch up.
    if (!changed && pending.empty() && Transform::Clock() == transformsSeen) {
        // Nothing joined, left, changed or was moved by hand.
        FollowBodies();
        return;
    }
    ResolvePending();
    for (Rigidbody* rb : bodies) {
        BodyState& s = *rb->state;
        if (s.dirty || !s.built()) {
            RebuildBody(s);
        } else {
            CheckBodyMoved(s);
        }
    }
    for (Collider* c : colliders) {
        ColliderState& cs = *c->state;
        const bool wantsOwn = !cs.owner || c->isTrigger();
        if (!wantsOwn) continue;
        if (cs.dirty) {
            RebuildOwn(cs);
            continue;
        }
        if (cs.owner) {
            FollowBody(cs);
            continue;
        }
        const uint64_t v = c->transform().WorldVersion();
        if (v == cs.seenVersion) continue;
        if (const Vec3 scale = c->transform().lossyScale(); !SameScale(scale, cs.seenScale)) {
            if (!ResizeOwn(cs, scale)) RebuildOwn(cs);
            continue;
        }
        cs.seenVersion = v;
        if (!cs.own) continue;
        WakeTouching(cs.own->object.get());
        PlaceOwn(cs);
        WakeAround(cs.own->object.get());
    }
    for (Joint* j : joints) {
        if (j->state->dirty) RebuildJoint(*j->state);
    }
    changed = false;
    transformsSeen = Transform::Clock();
}

// A trigger on a body follows it.
void PhysicsWorld::FollowBody(ColliderState& cs) {
    // A sleeping body has not moved, and a move by hand wakes it in CheckBodyMoved, so its trigger
    // can stay put. The body must already be built here.
    if (cs.own && cs.owner->state->rigid()->isActive()) PlaceOwn(cs);
}

void PhysicsWorld::FollowBodies() {
    for (Collider* c : colliders) {
        ColliderState& cs = *c->state;
        if (cs.owner && c->isTrigger()) FollowBody(cs);
    }
}

// Whether some body sits below another: then a body's move moves more
// than itself. Worked out again only when bodies or parents change.
bool PhysicsWorld::NestedBodies() {
    if (nestingKnown && nestingSeen == Transform::HierarchyClock()) return nested;
    nested = false;
    for (Rigidbody* rb : bodies) {
        for (Transform* t = rb->transform().parent(); t && !nested; t = t->parent()) {
            Rigidbody* above = t->gameObject().GetComponent<Rigidbody>();
            nested = above && above->state;
        }
        if (nested) break;
    }
    nestingKnown = true;
    nestingSeen = Transform::HierarchyClock();
    return nested;
}

void PhysicsWorld::ApplyForces() {
    for (BodyState* s : pushedBodies) {
        s->pushed = false;
        btRigidBody* body = s->rigid();
        // Pushes on a kinematic body are dropped, not kept for when it turns dynamic. A force
        // works over the step, so 10 on mass 2 for 0.02 s adds 0.1 to the speed, while deltaV is
        // added in full at once. deltaV takes the linear factor here to keep frozen axes still.
        if (!s->rb->isKinematic()) {
            body->applyCentralForce(ToBt(s->force));
            body->applyTorque(ToBt(s->torque));
            body->setLinearVelocity(body->getLinearVelocity() + ToBt(s->deltaV) * body->getLinearFactor());
            body->setAngularVelocity(body->getAngularVelocity() + ToBt(s->deltaW) * body->getAngularFactor());
            body->activate(true);
        }
        s->force = s->torque = s->deltaV = s->deltaW = Vec3(0);
    }
    pushedBodies.clear();
}

void PhysicsWorld::WriteBack() {
    // Compared with transformsSeen at the end. If a Transform was moved after the sync, the two
    // differ already and the mark stays old, so the next Sync makes its full pass and finds that
    // move.
    const uint64_t before = Transform::Clock();
    for (Rigidbody* rb : bodies) {
        BodyState& s = *rb->state;
        btRigidBody* body = s.rigid();
        // Also the step in which it fell asleep: that step moved it too.
        const bool awake = body->isActive();
        const bool write = !rb->isKinematic() && (awake || s.awake);
        s.awake = awake;
        if (!write) continue;
        const btTransform& pose = body->getWorldTransform();
        Transform& t = rb->transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        s.seenVersion = t.WorldVersion();
    }
    // Our own writes need no look at the next sync, unless they moved a
    // body below one of them.
    if (transformsSeen == before && !NestedBodies()) transformsSeen = Transform::Clock();
}

void PhysicsWorld::Step(float dt) {
    // Has to come first: ApplyForces reaches straight for the Bullet body, which this builds if it
    // is new.
    Sync();
    ApplyForces();
    // One step of exactly dt: the engine's accumulator decides how many.
    dispatcher->SetStepTime(dt);
    world->stepSimulation(dt, 0, dt);
    ++steps;
    WriteBack();
    // The Transforms already hold the new poses, so a component told of a contact sees the scene
    // as it is after the step. Gathering is finished before the telling starts, so what a handler
    // changes cannot disturb the reading of contacts.
    tracker.Gather(*world, dt);
    tracker.Dispatch();
}

}  // namespace zv
