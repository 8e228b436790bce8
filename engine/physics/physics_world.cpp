#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/physics/bullet_memory.h"
#include "engine/physics/continuous_collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/one_way.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace zv {

namespace {

// Before any Bullet object exists: blocks taken before the free lists are in
// use may not be given to them.
const bool bulletFreeLists = (UseBulletFreeLists(), true);

// Two colliders in contact share the mean of their friction and bounciness.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    auto* c0 = static_cast<const Collider*>(w0->getCollisionShape()->getUserPointer());
    auto* c1 = static_cast<const Collider*>(w1->getCollisionShape()->getUserPointer());
    if (c0 && c1) {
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

bool SameScale(const Vec3& a, const Vec3& b) {
    Vec3 d = glm::abs(a - b);
    return d.x <= 1e-5f && d.y <= 1e-5f && d.z <= 1e-5f;
}

bool IsIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(q.w()) - 1) < 1e-7f;
}

// Drag d makes the velocity decay as exp(-d t); Bullet's damping b
// multiplies it by (1 - b)^dt each step.
float DampingFor(float drag) { return drag <= 0 ? 0 : 1 - std::exp(-drag); }

constexpr int kTouchesBodies = kGroupDynamic | kGroupTriggerOnDynamic | kGroupTriggerOnKinematic;

void GroupOfBody(const Rigidbody& rb, bool hasSolid, int& group, int& mask) {
    if (!hasSolid) {
        group = 0;
        mask = 0;
    } else if (rb.isKinematic()) {
        group = kGroupKinematic;
        mask = kTouchesBodies | kGroupTriggerStatic;
    } else {
        group = kGroupDynamic;
        mask = -1;
    }
}

void GroupOfOwn(const Collider& c, const Rigidbody* owner, int& group, int& mask) {
    if (!c.isTrigger()) {
        group = kGroupStatic;
        mask = kTouchesBodies;
    } else if (!owner) {
        group = kGroupTriggerStatic;
        mask = kTouchesBodies | kGroupKinematic;
    } else {
        group = owner->isKinematic() ? kGroupTriggerOnKinematic : kGroupTriggerOnDynamic;
        mask = -1;
    }
}

btTransform PoseOf(const Transform& t) { return MakePose(t.position(), t.rotation()); }

// A spare body record made like a new one, keeping the room of its lists.
void RenewBodyState(BodyState& s) {
    std::vector<Collider*> colliders = std::move(s.colliders);
    std::vector<Collider*> parts = std::move(s.solid.parts);
    std::vector<std::unique_ptr<btCollisionShape>> children = std::move(s.solid.childShapes);
    s = BodyState{};
    colliders.clear();
    parts.clear();
    children.clear();
    s.colliders = std::move(colliders);
    s.solid.parts = std::move(parts);
    s.solid.childShapes = std::move(children);
}

// A dynamics world on an island manager kept from world to world: its
// working arrays (scratch, cleared every step) keep their room, so a
// reloaded scene's play does not grow them again.
class KeptIslandsWorld : public btDiscreteDynamicsWorld {
public:
    KeptIslandsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                     btSimulationIslandManager* islands)
        : btDiscreteDynamicsWorld(d, b, s, c) {
        // As Bullet's destructor frees the one it made.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = islands;
        m_ownsIslandManager = false;
    }
};

// Keeps Bullet's rounding margin inside thin boxes.
float BoxMargin(const Vec3& halfExtents) {
    return std::min(0.04f, std::min({halfExtents.x, halfExtents.y, halfExtents.z}) * 0.25f);
}

}  // namespace

void PhysicsStateDeleter::operator()(BodyState* s) const { delete s; }
void PhysicsStateDeleter::operator()(ColliderState* s) const { delete s; }
void PhysicsStateDeleter::operator()(JointState* s) const { delete s; }

bool QueryFilter::Accepts(const Collider* c) const {
    if (!c || !c->physicsState()) return false;
    if (c->isTrigger() && !triggers) return false;
    if (ignoreBody && c->attachedRigidbody() == ignoreBody) return false;
    const int layer = c->layer();
    return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d, Collider* owner) {
    std::unique_ptr<btCollisionShape> shape;
    switch (d.kind) {
        case ShapeKind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
            box->setMargin(BoxMargin(d.halfExtents));
            shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere:
            shape = std::make_unique<btSphereShape>(d.radius);
            break;
        case ShapeKind::Capsule:
            if (d.axis == 0) {
                shape = std::make_unique<btCapsuleShapeX>(d.radius, 2 * d.halfHeight);
            } else if (d.axis == 2) {
                shape = std::make_unique<btCapsuleShapeZ>(d.radius, 2 * d.halfHeight);
            } else {
                shape = std::make_unique<btCapsuleShape>(d.radius, 2 * d.halfHeight);
            }
            break;
    }
    shape->setUserPointer(owner);
    return shape;
}

btTransform ShapeWorldPose(const Collider& c, const Vec3& worldScale) {
    const Transform& t = c.transform();
    const Quat r = t.rotation();
    return MakePose(t.position() + r * (c.center() * worldScale), r);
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
    if (!solver) solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    if (!islands) {
        islands = std::make_unique<btSimulationIslandManager>();
        // Its union-find table, one entry per object, is sized each step.
        islands->getUnionFind().allocate(4096);
    }
    world = std::make_unique<KeptIslandsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get(),
                                               islands.get());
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

// ---- joining and leaving -------------------------------------------------

void PhysicsWorld::Add(Rigidbody* rb) {
    if (spareBodies.empty()) {
        rb->state.reset(new BodyState);
    } else {
        rb->state = std::move(spareBodies.back());
        spareBodies.pop_back();
        RenewBodyState(*rb->state);
    }
    rb->state->world = this;
    rb->state->rb = rb;
    changed = true;
    nestingKnown = false;
    bodies.push_back(rb);
    for (Joint* j : joints) {
        if (j->connectedBody() == rb || &j->gameObject() == &rb->gameObject()) j->state->dirty = true;
    }
    // Colliders below it (not under a nearer body) become its parts.
    rb->transform().ForEachInSubtree([&](Transform& t) {
        if (&t != &rb->transform() && t.gameObject().GetComponent<Rigidbody>()) return false;
        t.gameObject().ForEachComponent<Collider>([&](Collider* c) {
            if (c->state && !c->state->pending) {
                Detach(c);
                c->state->pending = true;
                pending.push_back(c);
            }
        });
        return true;
    });
}

void PhysicsWorld::Remove(Rigidbody* rb) {
    BodyState* s = rb->state.get();
    if (!s) return;
    changed = true;
    nestingKnown = false;
    if (s->pushed) std::erase(pushedBodies, s);
    if (s->built()) {
        WakeTouching(s->rigid());
        DropJointsOf(s->rigid());
        RemoveFromWorld(s->solid);
    }
    // Its colliders look for another owner at the next sync.
    for (Collider* c : s->colliders) {
        ColliderState& cs = *c->state;
        RemoveOwn(cs);
        cs.owner = nullptr;
        cs.holder = nullptr;
        cs.pending = true;
        pending.push_back(c);
    }
    // Joints anywhere that named it will relink (or let go) at the next sync.
    for (Joint* j : joints) {
        if (j->connectedBody() == rb || &j->gameObject() == &rb->gameObject()) j->state->dirty = true;
    }
    s->solid.object.reset();
    s->solid.ClearShape();
    std::erase(bodies, rb);
    spareBodies.push_back(std::move(rb->state));
}

void PhysicsWorld::Add(Collider* c) {
    changed = true;
    if (spareColliders.empty()) {
        c->state.reset(new ColliderState);
    } else {
        c->state = std::move(spareColliders.back());
        spareColliders.pop_back();
        *c->state = ColliderState{};
    }
    c->state->world = this;
    c->state->collider = c;
    c->state->id = nextColliderId++;
    colliders.push_back(c);
    pending.push_back(c);
}

void PhysicsWorld::Remove(Collider* c, bool tell) {
    ColliderState* cs = c->state.get();
    if (!cs) return;
    changed = true;
    tracker.Forget(c, cs->id, tell);
    if (cs->holder && cs->holder->object) WakeTouching(cs->holder->object.get());
    Detach(c);
    std::erase(colliders, c);
    std::erase(pending, c);
    spareColliders.push_back(std::move(c->state));
}

void PhysicsWorld::Add(Joint* j) {
    changed = true;
    if (spareJoints.empty()) {
        j->state.reset(new JointState);
    } else {
        j->state = std::move(spareJoints.back());
        spareJoints.pop_back();
        *j->state = JointState{};
    }
    j->state->world = this;
    j->state->joint = j;
    joints.push_back(j);
}

void PhysicsWorld::Remove(Joint* j) {
    if (!j->state) return;
    changed = true;
    DropJoint(*j->state);
    std::erase(joints, j);
    spareJoints.push_back(std::move(j->state));
}

Rigidbody* PhysicsWorld::FindOwner(Collider* c) const {
    for (Transform* t = &c->transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->state) return rb;
    }
    return nullptr;
}

void PhysicsWorld::Attach(Collider* c, Rigidbody* owner) {
    ColliderState& cs = *c->state;
    cs.owner = owner;
    cs.pending = false;
    cs.dirty = true;
    if (owner) {
        auto& list = owner->state->colliders;
        auto at = std::lower_bound(list.begin(), list.end(), cs.id,
                                   [](const Collider* x, uint64_t id) { return x->state->id < id; });
        list.insert(at, c);
        owner->state->dirty = true;
    }
}

void PhysicsWorld::Detach(Collider* c) {
    ColliderState& cs = *c->state;
    RemoveOwn(cs);
    // Until its body is rebuilt, the body's shape must not name it.
    if (cs.holder) {
        for (Collider*& part : cs.holder->parts) {
            if (part == c) part = nullptr;
        }
        if (cs.holder->shape && cs.holder->shape->getUserPointer() == c) cs.holder->shape->setUserPointer(nullptr);
        for (auto& child : cs.holder->childShapes) {
            if (child->getUserPointer() == c) child->setUserPointer(nullptr);
        }
    }
    if (cs.owner && cs.owner->state) {
        std::erase(cs.owner->state->colliders, c);
        cs.owner->state->dirty = true;
    }
    cs.owner = nullptr;
    cs.holder = nullptr;
}

void PhysicsWorld::ResolvePending() {
    if (pending.empty()) return;
    // Swapped, not moved, so that both keep their room.
    std::vector<Collider*>& list = resolving;
    list.swap(pending);
    pending.clear();
    std::sort(list.begin(), list.end(),
              [](const Collider* a, const Collider* b) { return a->state->id < b->state->id; });
    list.erase(std::unique(list.begin(), list.end()), list.end());
    for (Collider* c : list) {
        if (c->state && c->state->pending) Attach(c, FindOwner(c));
    }
    list.clear();
}

// ---- changes from the components ---------------------------------------

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
    if (!rb->state) return;
    changed = true;
    rb->state->dirty = true;
    if (rb->state->built()) RebuildBody(*rb->state);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rb) {
    if (rb->state && rb->state->built()) ApplyBodySettings(*rb->state);
}

void PhysicsWorld::BodyMassChanged(Rigidbody* rb) {
    BodyState* s = rb->state.get();
    if (!s || !s->built() || rb->isKinematic()) return;
    btRigidBody* body = s->rigid();
    btVector3 inertia(0, 0, 0);
    if (s->solid.parts.empty()) {
        inertia.setValue(0.1f, 0.1f, 0.1f);
        inertia *= rb->mass();
    } else {
        s->solid.shape->calculateLocalInertia(rb->mass(), inertia);
    }
    body->setMassProps(rb->mass(), inertia);
    body->updateInertiaTensor();
    body->activate(true);
}

void PhysicsWorld::ColliderChanged(Collider* c) {
    ColliderState* cs = c->state.get();
    if (!cs) return;
    changed = true;
    cs->dirty = true;
    if (cs->owner && cs->owner->state) cs->owner->state->dirty = true;
}

void PhysicsWorld::JointChanged(Joint* j) {
    if (!j->state) return;
    changed = true;
    j->state->dirty = true;
}

void PhysicsWorld::Pushed(BodyState& s) {
    if (s.pushed) return;
    s.pushed = true;
    pushedBodies.push_back(&s);
}

// ---- bodies ---------------------------------------------------------------

// A body is rebuilt in steps: its Bullet object (once), the shape from its
// solid parts, how it moves (kind, mass), whether it is swept, and then it
// goes back into the world where it is.
void PhysicsWorld::RebuildBody(BodyState& s) {
    if (!s.built()) {
        CreateBody(s);
    } else {
        WakeTouching(s.rigid());
        RemoveFromWorld(s.solid);
    }
    const btTransform pose = PoseOf(s.rb->transform());
    const bool hasSolid = BuildBodyShape(s, pose);
    SetBodyMotion(s, hasSolid);
    SetContinuousCollision(s, hasSolid);
    PlaceBody(s, pose, hasSolid);
}

void PhysicsWorld::CreateBody(BodyState& s) {
    Rigidbody& rb = *s.rb;
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, nullptr);
    s.solid.object = std::make_unique<btRigidBody>(info);
    s.solid.object->setUserPointer(&s.solid);
    s.solid.body = &rb;
    s.rigid()->setLinearVelocity(ToBt(rb.linearVelocityValue));
    s.rigid()->setAngularVelocity(ToBt(rb.angularVelocityValue));
}

// Works out every part's place and size; the solid ones make the body's
// shape (a compound when there are several or one sits off the origin).
// Returns whether the body has a solid part.
bool PhysicsWorld::BuildBodyShape(BodyState& s, const btTransform& pose) {
    const btTransform inverse = pose.inverse();
    std::vector<Collider*>& solids = solidParts;
    solids.clear();
    for (Collider* c : s.colliders) {
        ColliderState& cs = *c->state;
        const Vec3 scale = c->transform().lossyScale();
        cs.desc = c->Describe(scale);
        cs.seenScale = scale;
        cs.local = inverse * ShapeWorldPose(*c, scale);
        cs.holder = nullptr;
        if (c->isTrigger()) continue;
        RemoveOwn(cs);
        if (!cs.desc.Degenerate()) solids.push_back(c);
    }
    s.solid.ClearShape();
    if (solids.empty()) {
        s.solid.shape = std::make_unique<btEmptyShape>();
    } else if (solids.size() == 1 && IsIdentity(solids[0]->state->local)) {
        s.solid.shape = MakeShape(solids[0]->state->desc, solids[0]);
        s.solid.parts = {solids[0]};
        solids[0]->state->inObject = btTransform::getIdentity();
        solids[0]->state->holder = &s.solid;
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, int(solids.size()));
        for (Collider* c : solids) {
            auto child = MakeShape(c->state->desc, c);
            compound->addChildShape(c->state->local, child.get());
            s.solid.childShapes.push_back(std::move(child));
            s.solid.parts.push_back(c);
            c->state->inObject = c->state->local;
            c->state->holder = &s.solid;
        }
        s.solid.shape = std::move(compound);
    }
    btRigidBody* body = s.rigid();
    body->setCollisionShape(s.solid.shape.get());
    if (!solids.empty()) {
        body->setFriction(solids[0]->friction());
        body->setRestitution(solids[0]->bounciness());
    }
    return !solids.empty();
}

// Kinematic or dynamic, and the mass and inertia of a dynamic body.
void PhysicsWorld::SetBodyMotion(BodyState& s, bool hasSolid) {
    Rigidbody& rb = *s.rb;
    btRigidBody* body = s.rigid();
    int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    if (rb.isKinematic()) {
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // setMassProps(0) marks the body static; it is kinematic.
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0.1f, 0.1f, 0.1f);
        inertia *= rb.mass();
        if (hasSolid) s.solid.shape->calculateLocalInertia(rb.mass(), inertia);
        body->setMassProps(rb.mass(), inertia);
    }
    body->updateInertiaTensor();
}

// Kinematic bodies and bodies without a solid part are never swept.
void PhysicsWorld::SetContinuousCollision(BodyState& s, bool hasSolid) {
    if (!hasSolid) {
        s.rigid()->setCcdMotionThreshold(0);
        return;
    }
    SetSweep(*s.rigid());
}

// Back into the world at its object's pose, with its settings.
void PhysicsWorld::PlaceBody(BodyState& s, const btTransform& pose, bool hasSolid) {
    btRigidBody* body = s.rigid();
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    s.solid.trigger = false;
    int group, mask;
    GroupOfBody(*s.rb, hasSolid, group, mask);
    AddToWorld(s.solid, group, mask);
    ApplyBodySettings(s);
    body->activate(true);
    Transform& t = s.rb->transform();
    s.seenVersion = t.WorldVersion();
    s.seenScale = t.lossyScale();
    s.dirty = false;
    // Trigger parts ride along on objects of their own.
    for (Collider* c : s.colliders) {
        if (c->isTrigger()) c->state->dirty = true;
    }
}

void PhysicsWorld::ApplyBodySettings(BodyState& s) {
    Rigidbody& rb = *s.rb;
    btRigidBody* body = s.rigid();
    body->setDamping(DampingFor(rb.drag()), DampingFor(rb.angularDrag()));
    if (rb.sleepThreshold() <= 0) {
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
        body->setSleepingThresholds(rb.sleepThreshold(), rb.sleepThreshold());
    }
    if (rb.useGravity() && !rb.isKinematic()) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(gravityValue));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    const RigidbodyConstraints c = rb.constraints();
    auto freeAxis = [&](RigidbodyConstraints bit) { return Any(c & bit) ? 0.0f : 1.0f; };
    body->setLinearFactor(btVector3(freeAxis(RigidbodyConstraints::FreezePositionX),
                                    freeAxis(RigidbodyConstraints::FreezePositionY),
                                    freeAxis(RigidbodyConstraints::FreezePositionZ)));
    body->setAngularFactor(btVector3(freeAxis(RigidbodyConstraints::FreezeRotationX),
                                     freeAxis(RigidbodyConstraints::FreezeRotationY),
                                     freeAxis(RigidbodyConstraints::FreezeRotationZ)));
    // Frozen axes stop at once, as they would on the next step.
    body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
    body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
}

void PhysicsWorld::CheckBodyMoved(BodyState& s) {
    Transform& t = s.rb->transform();
    const uint64_t v = t.WorldVersion();
    if (v == s.seenVersion) return;
    if (!SameScale(t.lossyScale(), s.seenScale)) {
        RebuildBody(s);
        return;
    }
    btRigidBody* body = s.rigid();
    const btTransform pose = PoseOf(t);
    if (s.rb->isKinematic()) {
        // Bullet works out the kinematic body's velocity from the move.
        body->setWorldTransform(pose);
    } else {
        WakeTouching(body);
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
    }
    body->activate(true);
    if (s.solid.inWorld) world->updateSingleAabb(body);
    s.seenVersion = v;
}

// ---- static colliders and triggers ---------------------------------------

void PhysicsWorld::RemoveOwn(ColliderState& cs) {
    if (!cs.own) return;
    if (cs.own->inWorld && cs.own->object) WakeTouching(cs.own->object.get());
    RemoveFromWorld(*cs.own);
    if (cs.holder == cs.own.get()) cs.holder = nullptr;
    PhysObject& o = *cs.own;
    o.object.reset();
    o.ClearShape();
    o.body = nullptr;
    o.trigger = false;
    spareObjects.push_back(std::move(cs.own));
}

void PhysicsWorld::RebuildOwn(ColliderState& cs) {
    Collider& c = *cs.collider;
    RemoveOwn(cs);
    cs.dirty = false;
    const Vec3 scale = c.transform().lossyScale();
    cs.desc = c.Describe(scale);
    cs.seenScale = scale;
    cs.seenVersion = c.transform().WorldVersion();
    if (cs.desc.Degenerate()) {
        cs.holder = nullptr;
        return;
    }
    if (spareObjects.empty()) {
        cs.own = std::make_unique<PhysObject>();
    } else {
        cs.own = std::move(spareObjects.back());
        spareObjects.pop_back();
    }
    PhysObject& o = *cs.own;
    o.shape = MakeShape(cs.desc, &c);
    o.parts.assign(1, &c);
    o.body = cs.owner;
    o.trigger = c.isTrigger();
    o.object = std::make_unique<btCollisionObject>();
    o.object->setUserPointer(&o);
    o.object->setCollisionShape(o.shape.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= cs.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (o.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.object->setCollisionFlags(flags);
    o.object->setFriction(c.friction());
    o.object->setRestitution(c.bounciness());
    // Triggers stay awake so that they see sleeping bodies come and go;
    // static solids sleep like Bullet's own static bodies.
    o.object->forceActivationState(o.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (cs.owner && cs.owner->state && cs.owner->state->built()) {
        o.object->setIgnoreCollisionCheck(cs.owner->state->rigid(), true);
    }
    cs.inObject = btTransform::getIdentity();
    cs.holder = &o;
    PlaceOwn(cs);
    int group, mask;
    GroupOfOwn(c, cs.owner, group, mask);
    AddToWorld(o, group, mask);
    if (!o.trigger) WakeAround(o.object.get());
}

// A sphere or box scaled (a collect animation, say) is resized where it
// is: it keeps its place in the world and its pairs, and nothing is
// allocated. Other changes rebuild it.
bool PhysicsWorld::ResizeOwn(ColliderState& cs, const Vec3& scale) {
    if (!cs.own || !cs.own->object || cs.own->shape.get() != cs.own->object->getCollisionShape()) return false;
    const ShapeDesc d = cs.collider->Describe(scale);
    if (d.kind != cs.desc.kind || d.Degenerate()) return false;
    btCollisionShape& shape = *cs.own->shape;
    if (d.kind == ShapeKind::Sphere) {
        static_cast<btSphereShape&>(shape).setUnscaledRadius(d.radius);
    } else if (d.kind == ShapeKind::Box) {
        auto& box = static_cast<btBoxShape&>(shape);
        const float margin = BoxMargin(d.halfExtents);
        box.setMargin(margin);
        box.setImplicitShapeDimensions(ToBt(d.halfExtents) - btVector3(margin, margin, margin));
    } else {
        return false;
    }
    cs.desc = d;
    cs.seenScale = scale;
    cs.seenVersion = cs.collider->transform().WorldVersion();
    if (!cs.own->trigger) WakeTouching(cs.own->object.get());
    PlaceOwn(cs);
    if (!cs.own->trigger) WakeAround(cs.own->object.get());
    return true;
}

void PhysicsWorld::PlaceOwn(ColliderState& cs) {
    if (!cs.own) return;
    btTransform pose;
    if (cs.owner && cs.owner->state && cs.owner->state->built()) {
        pose = cs.owner->state->rigid()->getWorldTransform() * cs.local;
    } else {
        pose = ShapeWorldPose(*cs.collider, cs.seenScale);
    }
    cs.own->object->setWorldTransform(pose);
    cs.own->object->setInterpolationWorldTransform(pose);
    if (cs.own->inWorld) world->updateSingleAabb(cs.own->object.get());
}

// ---- joints ---------------------------------------------------------------

void PhysicsWorld::DropJoint(JointState& js) {
    if (!js.constraint) return;
    world->removeConstraint(js.constraint.get());
    js.constraint.reset();
    if (js.a) js.a->activate(true);
    if (js.b) js.b->activate(true);
    js.a = js.b = nullptr;
}

void PhysicsWorld::DropJointsOf(const btRigidBody* body) {
    for (Joint* j : joints) {
        JointState& js = *j->state;
        if (js.constraint && (js.a == body || js.b == body)) {
            DropJoint(js);
            js.dirty = true;
            changed = true;
        }
    }
}

void PhysicsWorld::RebuildJoint(JointState& js) {
    DropJoint(js);
    js.dirty = false;
    Joint& j = *js.joint;
    Rigidbody* own = j.GetComponent<Rigidbody>();
    btRigidBody* a = own && own->state && own->state->built() ? own->state->rigid() : nullptr;
    Rigidbody* other = j.connectedBody();
    btRigidBody* b = other && other->state && other->state->built() ? other->state->rigid() : nullptr;
    if (j.connectedGiven && !b) return;  // its body is gone (or not simulated): let go
    if (!a && !b) return;
    if (a == b) {
        Debug::LogWarning(j.ToString() + ": a joint cannot link a body to itself");
        return;
    }
    const btTransform ownPose = a ? a->getWorldTransform() : PoseOf(j.transform());
    const Vec3 scale = j.transform().lossyScale();
    const btTransform frame(ToBt(j.FrameRotation()), ToBt(j.anchor() * scale));
    const btTransform worldFrame = ownPose * frame;
    btTransform frameB;
    if (b) {
        frameB = b->getWorldTransform().inverse() * worldFrame;
        if (j.autoConfigureConnectedAnchor()) {
            j.connectedAnchorValue = FromBt(frameB.getOrigin());
        } else {
            frameB.setOrigin(ToBt(j.connectedAnchorValue));
        }
    } else {
        frameB = worldFrame;
        if (j.autoConfigureConnectedAnchor()) {
            j.connectedAnchorValue = FromBt(worldFrame.getOrigin());
        } else {
            frameB.setOrigin(ToBt(j.connectedAnchorValue));
        }
    }
    btRigidBody& bodyA = a ? *a : btTypedConstraint::getFixedBody();
    btRigidBody& bodyB = b ? *b : btTypedConstraint::getFixedBody();
    const btTransform frameA = a ? frame : worldFrame;
    js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
    j.Configure(*js.constraint);
    world->addConstraint(js.constraint.get(), !j.enableCollision());
    js.a = a;
    js.b = b;
    if (a) a->activate(true);
    if (b) b->activate(true);
}

// ---- the step -------------------------------------------------------------

void PhysicsWorld::Sync() {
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
    Sync();
    ApplyForces();
    // One step of exactly dt: the engine's accumulator decides how many.
    dispatcher->SetStepTime(dt);
    world->stepSimulation(dt, 0, dt);
    ++steps;
    WriteBack();
    tracker.Gather(*world, dt);
    tracker.Dispatch();
}

}  // namespace zv
