#pragma once
// The dynamics world the physics world runs on (internal to the physics
// folder): Bullet's own, on an island manager kept from world to world,
// with its working arrays given room for a busy scene when it is made, so
// that play reaching a new most of bodies, contacts or joints in one
// island does not grow them. Bodies are swept only where something they
// could hit is near (SweepGate).

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/continuous_collision.h"

namespace zv {

// How much a busy scene holds at once in the islands solved in one step.
struct IslandRoom {
    int bodies;
    int contacts;  // contact manifolds (touching pairs)
    int joints;
};

class KeptIslandsWorld : public btDiscreteDynamicsWorld {
public:
    // islands is the caller's and outlives the world.
    KeptIslandsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                     btSimulationIslandManager* islands, const IslandRoom& room);

protected:
    void createPredictiveContacts(btScalar dt) override;
    void performDiscreteCollisionDetection() override;
    void integrateTransforms(btScalar dt) override;

private:
    void RehearseIslands(const IslandRoom& room);

    SweepGate gate;
    bool boxesFresh = false;
};

}  // namespace zv
