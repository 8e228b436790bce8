/*
 * Takes bodies, colliders and joints into the physics world and out again, and passes on changes
 * to their settings. Each component gets a state record, from a spare list when there is one, and
 * hands it back on leaving. Colliders move between bodies through the pending list: a new
 * collider, or a body's coming or going, queues them there, and ResolvePending finds the nearest
 * body above each and attaches it. Several changes just set dirty flags, to be acted on later.
 */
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

// A spare body record made like a new one, keeping the room of its lists.
void RenewBodyState(BodyState& s) {
    // The lists are moved out before the record is overwritten, emptied, then moved back, which
    // keeps their allocated room. Clearing children also frees the shapes it owns.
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

// A record of one that left, made like a new one, or a new record. When
// none is left, as many more are made as are in use (the records grow as
// an array does): more of a pool's objects switched on at once than in
// any run before (a row of pickups) then finds records ready.
template <class T>
PhysicsStatePtr<T> TakeSpare(std::vector<PhysicsStatePtr<T>>& spares, size_t inUse) {
    if (spares.empty()) {
        // With 8 in use and none spare, 8 spares are made and a ninth record is returned; with 0
        // in use just the one is made.
        for (size_t i = 0; i < inUse; ++i) spares.emplace_back(new T);
        return PhysicsStatePtr<T>(new T);
    }
    PhysicsStatePtr<T> s = std::move(spares.back());
    spares.pop_back();
    *s = T{};
    return s;
}

}  // namespace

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
    // A joint on this object or connected to it may now have a body to hold, so it is marked for
    // rebuilding.
    for (Joint* j : joints) {
        if (j->connectedBody() == rb || &j->gameObject() == &rb->gameObject()) j->state->dirty = true;
    }
    // Colliders below it (not under a nearer body) become its parts.
    rb->transform().ForEachInSubtree([&](Transform& t) {
        // Returning false keeps the walk out of a child with its own body, whose colliders belong
        // to that one.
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
    // pushedBodies holds bare pointers to records, and this one is about to be put aside for
    // reuse.
    if (s->pushed) std::erase(pushedBodies, s);
    if (s->built()) {
        // Neighbours are woken and joints dropped while the Bullet body still exists;
        // object.reset() further down destroys it.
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
    // The record goes back with old values in it; RenewBodyState resets it when it is next taken.
    spareBodies.push_back(std::move(rb->state));
}

void PhysicsWorld::Add(Collider* c) {
    changed = true;
    c->state = TakeSpare(spareColliders, colliders.size());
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
    // Has to come before Detach, which clears holder.
    if (cs->holder && cs->holder->object) WakeTouching(cs->holder->object.get());
    Detach(c);
    std::erase(colliders, c);
    // Otherwise ResolvePending would read the state of a collider that no longer has one.
    std::erase(pending, c);
    spareColliders.push_back(std::move(c->state));
}

void PhysicsWorld::Add(Joint* j) {
    changed = true;
    j->state = TakeSpare(spareJoints, joints.size());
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
    // The walk starts at the collider's own object. A body without a state, such as a disabled
    // one, is passed over in favour of one higher up.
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
        // Keeps the list in id order, whatever order colliders arrive in: id 5 goes between 3 and
        // 7.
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
        // Entries are set to null rather than erased, so the other parts keep their indices.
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
    // Sorting by id makes the result independent of the order of queueing, and puts duplicates
    // side by side, as unique needs.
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
        // A body without colliders has no shape to work inertia out from, so each axis gets a
        // tenth of the mass: 5 kg gives 0.5.
        inertia.setValue(0.1f, 0.1f, 0.1f);
        inertia *= rb->mass();
    } else {
        s->solid.shape->calculateLocalInertia(rb->mass(), inertia);
    }
    body->setMassProps(rb->mass(), inertia);
    // setMassProps sets the local inertia; the world-space tensor has to be refreshed from it.
    body->updateInertiaTensor();
    body->activate(true);
}

void PhysicsWorld::ColliderChanged(Collider* c) {
    ColliderState* cs = c->state.get();
    if (!cs) return;
    changed = true;
    cs->dirty = true;
    // The owner's shape is made from its colliders, so the owner is marked too.
    if (cs->owner && cs->owner->state) cs->owner->state->dirty = true;
}

void PhysicsWorld::JointChanged(Joint* j) {
    if (!j->state) return;
    changed = true;
    j->state->dirty = true;
}

void PhysicsWorld::Pushed(BodyState& s) {
    // The flag keeps a body in the list once, however many pushes it gets before the list is
    // handled.
    if (s.pushed) return;
    s.pushed = true;
    pushedBodies.push_back(&s);
}

}  // namespace zv
