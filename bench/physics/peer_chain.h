#pragma once
// The chain as a plain Bullet user writes it, and the same chain made of the
// engine's components: N blocks (2 x 0.5 x 1, 1 kg) linked end to end, the
// two end blocks pinned to the world at their outer ends, a ball (radius
// 0.5, 1 kg, kept in the x-y plane) resting on the middle block, which is
// pushed down with 400 N for the first 25 steps and then let go. The links
// are Bullet's hinges or its 6-DoF springs on the raw side; the engine side
// uses its hinge joint either way (the only link it has that turns).

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace zv {

class Rigidbody;

enum class PeerLink { Hinge, SixDof };

const char* PeerLinkName(PeerLink link);

// What both sides share: the step, the push and the start poses.
struct PeerChainSetup {
    static constexpr float kStep = 0.02f;
    static constexpr float kPush = 400;  // newtons, down
    static constexpr int kPushSteps = 25;
    static constexpr float kBallRadius = 0.5f;
    static constexpr float kSleepSpeed = 0.05f;  // m/s and rad/s
    static int Middle(int blocks) { return blocks / 2; }
};

class PeerRawChain {
public:
    PeerRawChain(int blocks, PeerLink link);
    ~PeerRawChain();
    PeerRawChain(const PeerRawChain&) = delete;
    PeerRawChain& operator=(const PeerRawChain&) = delete;

    // Step i of the run (counted from 0): the push acts in the first ones.
    void Step(int i);
    std::vector<btTransform> Poses() const;  // the blocks
    btVector3 BallVelocity() const;
    int Awake() const;  // blocks and ball
    int Bodies() const { return int(bodies.size()); }

private:
    btRigidBody& AddBody(btCollisionShape& shape, const btVector3& at);
    void LinkHinges();
    void LinkSixDofs();
    void Add(std::unique_ptr<btTypedConstraint> c);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape blockShape;
    btSphereShape ballShape;
    std::vector<std::unique_ptr<btRigidBody>> bodies;  // blocks, then the ball
    std::vector<std::unique_ptr<btTypedConstraint>> links;
};

class PeerEngineChain {
public:
    PeerEngineChain(int blocks, PeerLink link);

    void Step(int i);
    std::vector<btTransform> Poses() const;
    btVector3 BallVelocity() const;
    int Awake() const;
    int Bodies() const { return int(blocks.size()) + 1; }
    int64_t Steps() const;

private:
    Engine engine;
    std::vector<Rigidbody*> blocks;
    Rigidbody* ball = nullptr;
};

}  // namespace zv
