#pragma once
// A small road built in code: an engine, physics with a chosen gravity, a
// manager, a runner and a row of road blocks, for the road game's tests.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "road/road.h"
#include "road/road_block.h"
#include "road/zolvey_game_manager.h"
#include "road/zolvey_player.h"
#include "tests/support/temp_dir.h"

namespace zv::test {

class RoadFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A free-floating block of width 2 at x (top at 0.5), child of parent.
    GameObject* MakeBlock(const std::string& name, float x, GameObject* parent = nullptr);
    // A trigger volume tagged tag, centred at the given place.
    Collider* MakeVolume(const std::string& tag, const Vec3& at, const Vec3& size);
    // Runs frames of 1/60 s.
    void Frames(int n);
    void Seconds(float s);

    TempDir dataFolder;
    std::string dataDir = dataFolder.str();
    Engine engine;
    ScopedLogCapture log;
    ZolveyGameManager* gm = nullptr;
    ZolveyPlayer* runner = nullptr;
    Rigidbody* runnerBody = nullptr;
};

// A prefab of an empty step road (tagged "StepRoad") for placement tests.
Prefab StepRoadPrefab(int level);

}  // namespace zv::test
