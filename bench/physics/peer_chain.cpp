/*
 * Builds the same chain twice, once straight on Bullet and once from the engine's components,
 * behind matching methods so that one timing loop can drive either. Each constructor places the
 * blocks and the ball, then links the blocks to their neighbours and the two ends to the world.
 * Step needs the running step number, counted from zero, because the push on the middle block
 * lasts only for the first steps. The raw side keeps the ball as the last of its bodies, while the
 * engine side holds it apart from its blocks.
 */
#include "peer_chain.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/register_types.h"

namespace zv {

namespace {

constexpr float kRawGravity = -9.81f;

// Blocks are 2 long, so neighbours touch end to end: block 0 spans x -1 to 1 and block 1 spans 1
// to 3, sharing a pivot at x = 1.
btVector3 BlockAt(int i) { return btVector3(2.0f * float(i), 0, 0); }
// The 0.25 is a block's half height, so the ball's centre starts 0.75 above the middle block's
// centre.
btVector3 BallAt(int blocks) { return BlockAt(PeerChainSetup::Middle(blocks)) + btVector3(0, 0.25f + 0.5f, 0); }

}  // namespace

const char* PeerLinkName(PeerLink link) { return link == PeerLink::Hinge ? "hinge" : "6-DoF"; }

// ---- raw Bullet ------------------------------------------------------------

PeerRawChain::PeerRawChain(int n, PeerLink link)
    : dispatcher(&config),
      world(&dispatcher, &broadphase, &solver, &config),
      blockShape(btVector3(1, 0.25f, 0.5f)),
      ballShape(PeerChainSetup::kBallRadius) {
    world.setGravity(btVector3(0, kRawGravity, 0));
    // The blocks go in first and the ball last; linking, pushing, Poses and BallVelocity all count
    // on that order.
    for (int i = 0; i < n; ++i) AddBody(blockShape, BlockAt(i));
    btRigidBody& ball = AddBody(ballShape, BallAt(n));
    // Keeps the ball in the x-y plane, turning only about z. The blocks need no such factors,
    // since their links leave them only the turn about z.
    ball.setLinearFactor(btVector3(1, 1, 0));
    ball.setAngularFactor(btVector3(0, 0, 1));
    if (link == PeerLink::Hinge) {
        LinkHinges();
    } else {
        LinkSixDofs();
    }
}

// The world holds plain pointers, so everything is taken out of it before the owning vectors free
// it. Links go first because they refer to the bodies.
PeerRawChain::~PeerRawChain() {
    for (auto& c : links) world.removeConstraint(c.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
}

btRigidBody& PeerRawChain::AddBody(btCollisionShape& shape, const btVector3& at) {
    btVector3 inertia;
    // A body built without an inertia gets zero, which Bullet takes as never turning, and the
    // chain could not swing.
    shape.calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    auto body = std::make_unique<btRigidBody>(info);
    // Bullet's default thresholds let a chain still swinging fall asleep.
    body->setSleepingThresholds(PeerChainSetup::kSleepSpeed, PeerChainSetup::kSleepSpeed);
    world.addRigidBody(body.get());
    bodies.push_back(std::move(body));
    // The reference is to the heap object, not the vector's slot, so it stays valid when more
    // bodies are added.
    return *bodies.back();
}

void PeerRawChain::LinkHinges() {
    const btVector3 z(0, 0, 1), right(1, 0, 0), left(-1, 0, 0);
    // Leaves out the ball, which is the last body.
    const int n = int(bodies.size()) - 1;
    // With a single body, Bullet pins the pivot to the world where it is at that moment, so the
    // blocks must already stand in place. With 25 blocks the world pins are at x = -1 and x = 49.
    Add(std::make_unique<btHingeConstraint>(*bodies[0], left, z));
    for (int i = 0; i + 1 < n; ++i) {
        Add(std::make_unique<btHingeConstraint>(*bodies[size_t(i)], *bodies[size_t(i) + 1], right, left, z, z));
    }
    Add(std::make_unique<btHingeConstraint>(*bodies[size_t(n) - 1], right, z));
}

void PeerRawChain::LinkSixDofs() {
    const btTransform right(btQuaternion::getIdentity(), btVector3(1, 0, 0));
    const btTransform left(btQuaternion::getIdentity(), btVector3(-1, 0, 0));
    const int n = int(bodies.size()) - 1;
    // Every axis is locked by default; the one about z is let free.
    auto freeZ = [](btGeneric6DofSpring2Constraint* c) {
        // A lower limit above the upper one frees an axis in this constraint, and equal limits
        // lock it: x and y stay at 0, while z gets 1 and -1.
        c->setAngularLowerLimit(btVector3(0, 0, 1));
        c->setAngularUpperLimit(btVector3(0, 0, -1));
        return std::unique_ptr<btTypedConstraint>(c);
    };
    // The fixed body sits at the world's origin, so its frame is given in world coordinates,
    // unlike the blocks' own frames. The last pin swaps the two bodies, and its frames swap with
    // them.
    const btTransform firstPin(btQuaternion::getIdentity(), BlockAt(0) - btVector3(1, 0, 0));
    Add(freeZ(new btGeneric6DofSpring2Constraint(btTypedConstraint::getFixedBody(), *bodies[0], firstPin, left)));
    for (int i = 0; i + 1 < n; ++i) {
        Add(freeZ(new btGeneric6DofSpring2Constraint(*bodies[size_t(i)], *bodies[size_t(i) + 1], right, left)));
    }
    const btTransform lastPin(btQuaternion::getIdentity(), BlockAt(n - 1) + btVector3(1, 0, 0));
    Add(freeZ(
        new btGeneric6DofSpring2Constraint(*bodies[size_t(n) - 1], btTypedConstraint::getFixedBody(), right, lastPin)));
}

void PeerRawChain::Add(std::unique_ptr<btTypedConstraint> c) {
    // Linked blocks do not collide with each other.
    world.addConstraint(c.get(), true);
    links.push_back(std::move(c));
}

void PeerRawChain::Step(int i) {
    if (i < PeerChainSetup::kPushSteps) {
        btRigidBody& middle = *bodies[size_t(PeerChainSetup::Middle(int(bodies.size()) - 1))];
        // A force alone does not wake a sleeping body in Bullet. The force is also cleared after
        // the step, so it is applied anew for each pushed step.
        middle.activate(true);
        middle.applyCentralForce(btVector3(0, -PeerChainSetup::kPush, 0));
    }
    // The time passed equals the fixed step and one substep is allowed, so each call advances the
    // world by exactly one step.
    world.stepSimulation(PeerChainSetup::kStep, 1, PeerChainSetup::kStep);
}

std::vector<btTransform> PeerRawChain::Poses() const {
    std::vector<btTransform> out;
    // Stops short of the ball: the gap check treats each pair of neighbouring poses as linked
    // blocks.
    for (size_t i = 0; i + 1 < bodies.size(); ++i) out.push_back(bodies[i]->getWorldTransform());
    return out;
}

btVector3 PeerRawChain::BallVelocity() const { return bodies.back()->getLinearVelocity(); }

// Counts the ball as well as the blocks.
int PeerRawChain::Awake() const {
    int awake = 0;
    for (auto& b : bodies) awake += b->isActive() ? 1 : 0;
    return awake;
}

// ---- through the engine ------------------------------------------------------

PeerEngineChain::PeerEngineChain(int n, PeerLink) {
    RegisterEngineTypes();
    PhysicsSystem::Get().SetGravity(Vec3(0, kRawGravity, 0));
    auto body = [&](const std::string& name, const btVector3& at) {
        GameObject* o = engine.CreateObject(name);
        o->transform().SetPosition(FromBt(at));
        Rigidbody* rb = o->AddComponent<Rigidbody>();
        // The same bodies as the raw side's: no drag.
        rb->SetAngularDrag(0);
        rb->SetSleepThreshold(PeerChainSetup::kSleepSpeed);
        return rb;
    };
    for (int i = 0; i < n; ++i) {
        Rigidbody* rb = body("Block" + std::to_string(i), BlockAt(i));
        rb->gameObject().AddComponent<BoxCollider>()->SetSize({2, 0.5f, 1});
        blocks.push_back(rb);
    }
    ball = body("Ball", BallAt(n));
    ball->gameObject().AddComponent<SphereCollider>()->SetRadius(PeerChainSetup::kBallRadius);
    ball->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationY);
    // Without a connected body the hinge holds its block to the world, as at both ends of the
    // chain.
    auto hinge = [](Rigidbody* on, const Vec3& anchor, Rigidbody* to) {
        auto* h = on->gameObject().AddComponent<HingeJoint>();
        h->SetAxis({0, 0, 1});
        h->SetAnchor(anchor);
        if (to) h->SetConnectedBody(to);
    };
    hinge(blocks.front(), {-1, 0, 0}, nullptr);
    // Each block carries the hinge to its right neighbour, at its own right end. The first block
    // therefore has two hinges, this one and its world pin.
    for (int i = 0; i + 1 < n; ++i) hinge(blocks[size_t(i)], {1, 0, 0}, blocks[size_t(i) + 1]);
    hinge(blocks.back(), {1, 0, 0}, nullptr);
    // Bodies and links are made here, as the raw side makes them before its
    // clock starts.
    Physics::SyncTransforms();
}

void PeerEngineChain::Step(int i) {
    if (i < PeerChainSetup::kPushSteps) {
        // No one is subtracted here, since the ball is not among the blocks.
        blocks[size_t(PeerChainSetup::Middle(int(blocks.size())))]->AddForce({0, -PeerChainSetup::kPush, 0});
    }
    engine.Frame(PeerChainSetup::kStep);
}

std::vector<btTransform> PeerEngineChain::Poses() const {
    std::vector<btTransform> out;
    for (Rigidbody* rb : blocks) out.push_back(MakePose(rb->position(), rb->rotation()));
    return out;
}

btVector3 PeerEngineChain::BallVelocity() const { return ToBt(ball->velocity()); }

int PeerEngineChain::Awake() const {
    int awake = ball->IsSleeping() ? 0 : 1;
    for (Rigidbody* rb : blocks) awake += rb->IsSleeping() ? 0 : 1;
    return awake;
}

// The timing loop compares this with the number of frames it ran and ends the program if they
// differ, so a frame must take exactly one physics step.
int64_t PeerEngineChain::Steps() const { return PhysicsSystem::Get().stepCount(); }

}  // namespace zv
