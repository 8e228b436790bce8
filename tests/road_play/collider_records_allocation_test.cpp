// Colliders switched on in play (a pool's objects taken out again) join the
// physics world on records kept from those that left, with every heap
// allocation counted (this program replaces the C allocator): once a world
// has held some number at once, switching on more than that at once, up to
// twice as many, makes no record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "tests/support/allocation_count.h"

namespace zv {
namespace {

std::vector<GameObject*> MakeBoxes(Engine& engine, int n, bool active) {
    std::vector<GameObject*> made;
    for (int i = 0; i < n; ++i) {
        GameObject* go = engine.CreateObject("Box" + std::to_string(i));
        go->SetActive(active);
        go->transform().SetPosition(Vec3(2.0f * float(i), 0, 0));
        go->AddComponent<BoxCollider>()->SetSize(Vec3(1));
        made.push_back(go);
    }
    return made;
}

// Allocations made while switching them on at once.
long SwitchOn(const std::vector<GameObject*>& objects) {
    zv::testing::StartAllocationTrace();
    const long before = zv::testing::ThisThreadAllocationCount();
    for (GameObject* go : objects) go->SetActive(true);
    const long made = zv::testing::ThisThreadAllocationCount() - before;
    zv::testing::StopAllocationTrace();
    return made;
}

void SwitchOff(Engine& engine, const std::vector<GameObject*>& objects) {
    for (GameObject* go : objects) go->SetActive(false);
    engine.Frame(0.02f);
}

TEST(ColliderRecordsTest, MoreSwitchedOnAtOnceThanEverBeforeFindRecordsReady) {
    Engine engine;
    engine.GetOrAddSystem<PhysicsSystem>();
    // 64 colliders at once, the most so far.
    std::vector<GameObject*> boxes = MakeBoxes(engine, 64, true);
    engine.Frame(0.02f);
    SwitchOff(engine, boxes);

    const std::vector<GameObject*> more = MakeBoxes(engine, 32, false);
    boxes.insert(boxes.end(), more.begin(), more.end());
    EXPECT_EQ(SwitchOn(boxes), 0) << zv::testing::AllocationTraceReport();
}

}  // namespace
}  // namespace zv
