// The dynamics world's island arrays are given their room when it is made,
// by walking a large island of stand-ins: nothing of that walk may stay
// behind, so a world made so steps exactly as one made without it.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/kept_islands_world.h"

namespace zv {
namespace {

constexpr IslandRoom kBusy{512, 1024, 512};
constexpr IslandRoom kNone{0, 0, 0};

// Piles of boxes on the ground (contacts) and a chain of balls falling
// onto them (joints), in a world of its own.
class Scene {
public:
    explicit Scene(const IslandRoom& room) : world(&dispatcher, &broadphase, &solver, &config, &islands, room) {
        world.setGravity(btVector3(0, -10, 0));
        Add(ground, 0, btVector3(0, -1, 0));
        for (int column = 0; column < 4; ++column) {
            for (int level = 0; level < 6; ++level)
                Add(box, 1, btVector3(2.0f * float(column), 0.5f + float(level), 0));
        }
        btRigidBody* last = nullptr;
        for (int i = 0; i < 12; ++i) {
            btRigidBody* ball = Add(this->ball, 0.5f, btVector3(-6.0f + 0.7f * float(i), 9, 0.2f));
            if (last) {
                joints.push_back(std::make_unique<btPoint2PointConstraint>(*last, *ball, btVector3(0.35f, 0, 0),
                                                                           btVector3(-0.35f, 0, 0)));
                world.addConstraint(joints.back().get(), true);
            }
            last = ball;
        }
    }
    ~Scene() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    // Every body's pose and velocities after the steps, as raw bits.
    std::vector<unsigned char> Run(int steps) {
        for (int i = 0; i < steps; ++i) world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
        std::vector<unsigned char> out;
        auto put = [&](const btVector3& v) {
            const auto* p = reinterpret_cast<const unsigned char*>(v.m_floats);
            out.insert(out.end(), p, p + 3 * sizeof(btScalar));
        };
        for (auto& b : bodies) {
            const btTransform& t = b->getWorldTransform();
            put(t.getOrigin());
            for (int r = 0; r < 3; ++r) put(t.getBasis()[r]);
            put(b->getLinearVelocity());
            put(b->getAngularVelocity());
        }
        return out;
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSimulationIslandManager islands;  // outlives the world
    KeptIslandsWorld world;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

private:
    btRigidBody* Add(btCollisionShape& shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }

    btBoxShape ground{btVector3(50, 1, 50)};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape ball{0.3f};
};

TEST(KeptIslandsWorldTest, IsLeftAsBulletMakesItOnceItsArraysHaveRoom) {
    Scene scene(kBusy);
    // The stand-ins are gone and the world solves with the solver it was given.
    EXPECT_EQ(scene.world.getConstraintSolver(), &scene.solver);
    EXPECT_EQ(scene.dispatcher.getNumManifolds(), 0);
    EXPECT_EQ(scene.world.getNumConstraints(), 11);
    EXPECT_EQ(scene.world.getNumCollisionObjects(), 1 + 24 + 12);
}

TEST(KeptIslandsWorldTest, AWorldGivenRoomStepsExactlyAsOneWithout) {
    Scene roomy(kBusy), plain(kNone);
    const btVector3 chainStart = roomy.bodies.back()->getWorldTransform().getOrigin();
    const std::vector<unsigned char> a = roomy.Run(240), b = plain.Run(240);
    // The scene played: the chain fell onto the piles, and bodies touch.
    EXPECT_GT((chainStart - roomy.bodies.back()->getWorldTransform().getOrigin()).length(), 3.0f);
    EXPECT_GT(roomy.dispatcher.getNumManifolds(), 20);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size()), 0) << "the poses differ";
}

}  // namespace
}  // namespace zv
