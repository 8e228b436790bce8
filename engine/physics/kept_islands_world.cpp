#include "engine/physics/kept_islands_world.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace zv {

namespace {

// Objects made in place in one plain buffer rather than through Bullet's
// allocator, whose blocks the engine's pool would keep for good.
template <class T>
class StandIns {
public:
    explicit StandIns(int n) : slots(new Slot[size_t(n)]) {}
    ~StandIns() {
        while (made > 0) At(--made)->~T();
    }
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    template <class... Args>
    T* Make(Args&&... args) {
        return ::new (static_cast<void*>(&slots[size_t(made++)])) T(std::forward<Args>(args)...);
    }
    T* At(int i) { return std::launder(reinterpret_cast<T*>(&slots[size_t(i)])); }

private:
    struct alignas(T) Slot {
        unsigned char bytes[sizeof(T)];
    };
    std::unique_ptr<Slot[]> slots;
    int made = 0;
};

// Takes the islands it is given and solves nothing.
class IdleSolver : public btConstraintSolver {
public:
    btScalar solveGroup(btCollisionObject**, int, btPersistentManifold**, int, btTypedConstraint**, int,
                        const btContactSolverInfo&, btIDebugDraw*, btDispatcher*) override {
        return 0;
    }
    void reset() override {}
    btConstraintSolverType getSolverType() const override { return BT_SEQUENTIAL_IMPULSE_SOLVER; }
};

}  // namespace

KeptIslandsWorld::KeptIslandsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                                   btCollisionConfiguration* c, btSimulationIslandManager* islands,
                                   const IslandRoom& room)
    : btDiscreteDynamicsWorld(d, b, s, c) {
    // As Bullet's destructor frees the one it made.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = islands;
    m_ownsIslandManager = false;
    RehearseIslands(room);
}

// The broadphase runs before the predictive sweeps rather than after, so
// that the gate and the sweeps see this step's boxes.
void KeptIslandsWorld::createPredictiveContacts(btScalar dt) {
    updateAabbs();
    computeOverlappingPairs();
    boxesFresh = true;
    gate.Close(*this, float(dt));
    btDiscreteDynamicsWorld::createPredictiveContacts(dt);
}

void KeptIslandsWorld::performDiscreteCollisionDetection() {
    if (!boxesFresh) {
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        return;
    }
    boxesFresh = false;
    getDispatcher()->dispatchAllCollisionPairs(getBroadphase()->getOverlappingPairCache(), getDispatchInfo(),
                                               getDispatcher());
}

void KeptIslandsWorld::integrateTransforms(btScalar dt) {
    gate.Recheck(float(dt));
    btDiscreteDynamicsWorld::integrateTransforms(dt);
    gate.Open();
}

// The island step's working lists (the island manager's contacts, the
// world's batch of bodies, contacts and joints handed to the solver) are
// Bullet's own, out of reach, and grow by doubling whenever play reaches
// a new most; they are only emptied from step to step, never shrunk. So
// they are grown here once, by walking one island of stand-ins as large
// as the room asked for, with a solver that does nothing. The stand-ins
// never enter the broadphase, their contact manifolds go back to the pool
// in the reverse order they came (its free list is as before) and the
// world's lists are empty again after: the steps that follow, and so
// every result, are those of a world made without this.
void KeptIslandsWorld::RehearseIslands(const IslandRoom& room) {
    if (room.bodies < 1) return;
    btSphereShape shape(0.5f);
    const btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &shape, btVector3(0.1f, 0.1f, 0.1f));
    StandIns<btRigidBody> bodies(room.bodies);
    for (int i = 0; i < room.bodies; ++i) m_collisionObjects.push_back(bodies.Make(info));
    auto body = [&](int i) -> btRigidBody& { return *bodies.At(i % room.bodies); };

    // A chain of joints makes them one island.
    StandIns<btPoint2PointConstraint> joints(room.joints);
    const btVector3 pivot(0, 0, 0);
    for (int i = 0; i < room.joints; ++i) m_constraints.push_back(joints.Make(body(i), body(i + 1), pivot, pivot));
    std::vector<btPersistentManifold*> contacts(size_t(std::max(room.contacts, 0)));
    for (int i = 0; i < room.contacts; ++i) contacts[size_t(i)] = m_dispatcher1->getNewManifold(&body(i), &body(i + 1));

    btConstraintSolver* solver = m_constraintSolver;
    IdleSolver idle;
    setConstraintSolver(&idle);
    calculateSimulationIslands();
    solveConstraints(getSolverInfo());
    setConstraintSolver(solver);

    for (int i = room.contacts; i-- > 0;) m_dispatcher1->releaseManifold(contacts[size_t(i)]);
    m_constraints.resize(0);
    m_collisionObjects.resize(0);
}

}  // namespace zv
