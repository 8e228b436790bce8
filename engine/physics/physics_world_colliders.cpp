/*
 * Gives static colliders and triggers a Bullet collision object of their own and keeps it in step
 * with the scene; the solid parts of a body go into that body's shape instead. RebuildOwn takes an
 * emptied record from a pool, fills it, places it and adds it to the world, and RemoveOwn empties
 * it and hands it back. ResizeOwn is the cheaper way for a mere change of scale. The shape and
 * pose helpers also serve the building of body shapes.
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
#include "engine/physics/physics_world_detail.h"
#include "engine/physics/rigidbody.h"

namespace zv {

namespace {

// Bullet's usual filter pairs two objects only when each one's group is in the other's mask, so a
// change to one mask needs its counterpart checked. The owner matters for triggers alone.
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

// Keeps Bullet's rounding margin inside thin boxes.
float BoxMargin(const Vec3& halfExtents) {
    // Half extents of 0.1, 1 and 1 give a margin of 0.025; once the thinnest is 0.16 or more the
    // full 0.04 applies.
    return std::min(0.04f, std::min({halfExtents.x, halfExtents.y, halfExtents.z}) * 0.25f);
}

}  // namespace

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
                // Bullet's capsule height runs between the centres of the caps: radius 0.5 and
                // halfHeight 0.5 make a capsule 2 units long.
                shape = std::make_unique<btCapsuleShapeX>(d.radius, 2 * d.halfHeight);
            } else if (d.axis == 2) {
                shape = std::make_unique<btCapsuleShapeZ>(d.radius, 2 * d.halfHeight);
            } else {
                shape = std::make_unique<btCapsuleShape>(d.radius, 2 * d.halfHeight);
            }
            break;
    }
    // Inside a compound, this pointer leads from a child shape back to its collider.
    shape->setUserPointer(owner);
    return shape;
}

btTransform ShapeWorldPose(const Collider& c, const Vec3& worldScale) {
    const Transform& t = c.transform();
    const Quat r = t.rotation();
    // The centre is scaled before it is turned, so the scale acts along the object's own axes. The
    // pose carries no scale; the shape's dimensions already do.
    return MakePose(t.position() + r * (c.center() * worldScale), r);
}

// ---- static colliders and triggers ---------------------------------------

void PhysicsWorld::RemoveOwn(ColliderState& cs) {
    if (!cs.own) return;
    // Comes before the removal, while the object is still in the world, so that sleeping bodies
    // resting on it don't stay hanging.
    if (cs.own->inWorld && cs.own->object) WakeTouching(cs.own->object.get());
    RemoveFromWorld(*cs.own);
    // A holder that is the body's solid object must survive this.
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
        // A few more than asked for, as with collider records: a new most of
        // them in play finds one ready.
        for (size_t i = 0; i <= colliders.size() / 8; ++i) {
            spareObjects.push_back(std::make_unique<PhysObject>());
            spareObjects.back()->parts.reserve(1);
        }
    }
    {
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
    // Keeps a trigger from pairing with the body it rides on.
    if (cs.owner && cs.owner->state && cs.owner->state->built()) {
        o.object->setIgnoreCollisionCheck(cs.owner->state->rigid(), true);
    }
    cs.inObject = btTransform::getIdentity();
    cs.holder = &o;
    // Placed before it joins the world, so that it enters with the right bounds.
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
    // Each return of false comes before anything is changed, leaving the record fit for a full
    // rebuild.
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
        // Bullet stores a box's half extents less the margin: 1 is kept as 0.96 plus 0.04. This
        // must follow setMargin, which rewrites the stored size to preserve the old box.
        box.setImplicitShapeDimensions(ToBt(d.halfExtents) - btVector3(margin, margin, margin));
    } else {
        return false;
    }
    cs.desc = d;
    cs.seenScale = scale;
    cs.seenVersion = cs.collider->transform().WorldVersion();
    // Wakes what touched the old size; WakeAround below does so for the new one.
    if (!cs.own->trigger) WakeTouching(cs.own->object.get());
    PlaceOwn(cs);
    if (!cs.own->trigger) WakeAround(cs.own->object.get());
    return true;
}

void PhysicsWorld::PlaceOwn(ColliderState& cs) {
    if (!cs.own) return;
    btTransform pose;
    if (cs.owner && cs.owner->state && cs.owner->state->built()) {
        // Follows the body's pose in Bullet, not its transform: a body at (5, 0, 0), unturned,
        // with a local offset of (0, 1, 0) puts the trigger at (5, 1, 0).
        pose = cs.owner->state->rigid()->getWorldTransform() * cs.local;
    } else {
        // Reads seenScale, so callers store the new scale first.
        pose = ShapeWorldPose(*cs.collider, cs.seenScale);
    }
    cs.own->object->setWorldTransform(pose);
    cs.own->object->setInterpolationWorldTransform(pose);
    if (cs.own->inWorld) world->updateSingleAabb(cs.own->object.get());
}

}  // namespace zv
