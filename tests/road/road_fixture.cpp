/*
 * Builds the small world the road tests share: a runner, a manager wired to it, and helpers that
 * add blocks and trigger volumes and step the engine at 60 frames a second. Bodies made here
 * ignore gravity, so a block's speed changes through pushes and not by falling.
 */
#include "road_fixture.h"

#include <filesystem>

#include <nlohmann/json.hpp>

namespace zv::test {

void RoadFixture::SetUp() {
    Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
    Paths::SetDataDir(dataDir);
    // Closed once the data directory is set, so settings left open by an earlier test are not
    // carried into this one.
    PlayerPrefs::Close();
    Physics::SetGravity(Vec3(0, -10, 0));

    GameObject* runnerObject = engine.CreateObject("Runner");
    runnerObject->tag = "Player";
    runnerObject->transform().SetPosition(Vec3(10, 1, 0));
    runnerBody = runnerObject->AddComponent<Rigidbody>();
    runnerBody->SetUseGravity(false);
    runnerBody->SetMass(0.1f);
    runnerObject->AddComponent<SphereCollider>();
    runner = runnerObject->AddComponent<ZolveyPlayer>();

    GameObject* manager = engine.CreateObject("GameManager");
    gm = manager->AddComponent<ZolveyGameManager>();
    gm->player = runner;
    gm->stepRoads = {StepRoadPrefab(1), StepRoadPrefab(2), StepRoadPrefab(3), StepRoadPrefab(4)};
    // The anchor's body is kinematic, so the pull of its joint cannot move it.
    gm->fixPrefab = PrefabLibrary::FromJson("TestAnchor", nlohmann::json::parse(R"({"name": "Anchor",
        "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "FixedJoint"}]})"));
}

void RoadFixture::TearDown() { PlayerPrefs::Close(); }

GameObject* RoadFixture::MakeBlock(const std::string& name, float x, GameObject* parent) {
    GameObject* go = engine.CreateObject(name);
    go->tag = "RoadBlock";
    if (parent) go->transform().SetParent(&parent->transform(), false);
    // Set after parenting, so that x holds whatever the parent's transform did to the block.
    go->transform().SetPosition(Vec3(x, 0, 0));
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetMass(0.2f);
    // Leaves only vertical movement free.
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX |
                       RigidbodyConstraints::FreezePositionZ);
    // Slightly narrower than the 2-unit spacing: blocks at 2 and 4 end at 2.99 and begin at 3.01,
    // so neighbours do not rub.
    go->AddComponent<BoxCollider>()->SetSize(Vec3(1.98f, 1, 2));
    go->AddComponent<RoadBlock>();
    return go;
}

Collider* RoadFixture::MakeVolume(const std::string& tag, const Vec3& at, const Vec3& size) {
    GameObject* go = engine.CreateObject(tag + "Volume");
    go->tag = tag;
    go->transform().SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    // A trigger reports overlaps without pushing bodies away.
    box->SetIsTrigger(true);
    return box;
}

void RoadFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
}

// Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
// one: 0.2 s gives 12 frames.
void RoadFixture::Seconds(float s) { Frames(int(s * 60.0f + 0.5f)); }

Prefab StepRoadPrefab(int level) {
    std::string name = "TestStepRoad" + std::to_string(level);
    // array() makes the component list explicit, as nested braces around a single one-key object
    // are easily read as something else.
    return PrefabLibrary::FromJson(
        name, nlohmann::json{
                  {"name", name}, {"tag", "StepRoad"}, {"components", nlohmann::json::array({{{"type", "AirRoad"}}})}});
}

}  // namespace zv::test
