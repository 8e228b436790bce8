// The object pool: clones made up front or one at a time on demand, handed
// out oldest first, put back inactive, now or after a wait of game time.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "road/object_pool.h"

namespace zv::test {
namespace {

// Gives each test its own engine and a template named "Thing", whose place and turn differ from
// zero so that clones can be checked against them.
class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefab = PrefabLibrary::FromJson("PoolTestThing", nlohmann::json::parse(R"({"name": "Thing",
            "position": [1, 2, 3], "rotation": [0, 90, 0]})"));
    }
    // The time scale is static and would carry over into later tests, even when an assertion ends
    // a test early.
    void TearDown() override { Time::SetTimeScale(1); }
    // Counts clones by name whether active or not, so those handed out and those waiting both
    // count.
    int Clones() const {
        int n = 0;
        for (auto& go : engine.Objects()) n += go->name == "Thing";
        return n;
    }
    // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when a product such
    // as 0.45 * 60 falls just below 27.
    void Seconds(float s) {
        for (int i = 0; i < int(s * 60 + 0.5f); ++i) engine.Frame(1.0f / 60);
    }

    Engine engine;
    Prefab prefab;
};

TEST_F(ObjectPoolTest, InitialClonesWaitInactiveAtTheTemplatesPlaceWithNoParent) {
    // A negative size makes no clones, just like 0. Counting against before keeps each round
    // independent of clones left by earlier pools.
    for (int size : {-3, 0, 1, 10}) {
        SCOPED_TRACE("initial size " + std::to_string(size));
        const int before = Clones();
        ObjectPool pool(prefab, size);
        const int made = std::max(size, 0);
        EXPECT_EQ(Clones() - before, made);
        EXPECT_EQ(pool.Waiting(), size_t(made));
    }
    for (auto& go : engine.Objects()) {
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(go->transform().parent(), nullptr);
        EXPECT_EQ(go->transform().position(), Vec3(1, 2, 3));
        EXPECT_NEAR(go->transform().eulerAngles().y, 90, 1e-3);
    }
}

TEST_F(ObjectPoolTest, AnEmptyPoolGrowsByExactlyOneCloneForEachRequest) {
    for (int size : {0, 10}) {
        SCOPED_TRACE("initial size " + std::to_string(size));
        const int before = Clones();
        ObjectPool pool(prefab, size);
        std::vector<GameObject*> handedOut;
        for (int i = 0; i < size; ++i) handedOut.push_back(pool.GetInstance());
        EXPECT_EQ(Clones() - before, size) << "the initial clones are handed out first";
        EXPECT_EQ(pool.Waiting(), 0u);
        // Each request beyond the initial size adds one clone, so a pool of 10 ends with 13 and
        // still has none waiting.
        for (int extra = 1; extra <= 3; ++extra) {
            GameObject* go = pool.GetInstance();
            ASSERT_NE(go, nullptr);
            EXPECT_TRUE(go->activeSelf());
            EXPECT_EQ(Clones() - before, size + extra);
            EXPECT_EQ(pool.Waiting(), 0u) << "the new clone is handed out, not kept";
            for (GameObject* earlier : handedOut) EXPECT_NE(go, earlier);
            handedOut.push_back(go);
        }
    }
}

TEST_F(ObjectPoolTest, ObjectsComeBackOutInTheOrderTheyWentIn) {
    ObjectPool pool(prefab, 3);
    // The initial clones come out in the order they were made.
    std::vector<GameObject*> made;
    // The engine holds nothing but the three clones here, so its object list gives the order in
    // which they were made.
    for (auto& go : engine.Objects()) made.push_back(go.get());
    GameObject* a = pool.GetInstance();
    GameObject* b = pool.GetInstance();
    GameObject* c = pool.GetInstance();
    EXPECT_EQ((std::vector<GameObject*>{a, b, c}), made);

    // The queue becomes b, c, a. Taking b and returning it gives c, a, b, which is the order
    // checked below.
    for (GameObject* go : {b, c, a}) {
        pool.ReturnInstance(go);
        EXPECT_FALSE(go->activeSelf());
    }
    EXPECT_EQ(pool.Waiting(), 3u);
    EXPECT_EQ(pool.GetInstance(), b);
    pool.ReturnInstance(b);  // behind c and a now
    EXPECT_EQ(pool.GetInstance(), c);
    EXPECT_EQ(pool.GetInstance(), a);
    EXPECT_EQ(pool.GetInstance(), b);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(Clones(), 3) << "returned clones were reused";

    // The pool takes what it is given: returned twice, it is queued twice.
    pool.ReturnInstance(a);
    // Waiting therefore counts queue entries, not distinct objects.
    pool.ReturnInstance(a);
    EXPECT_EQ(pool.Waiting(), 2u);
}

TEST_F(ObjectPoolTest, ADelayedReturnWaitsGameTimeAndSurvivesThePoolGoingFirst) {
    struct Case {
        float timeScale;
        float realBefore, realAfter;  // real seconds at which it is still out, and back
    };
    // The wait is 0.5 s of game time, so it ends after 0.5, 1 and 0.25 real seconds at scales 1,
    // 0.5 and 2. Each case checks shortly before and shortly after that moment.
    for (Case c : {Case{1, 0.45f, 0.55f}, Case{0.5f, 0.9f, 1.1f}, Case{2, 0.2f, 0.3f}}) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
        Time::SetTimeScale(c.timeScale);
        ObjectPool pool(prefab, 1);
        GameObject* go = pool.GetInstance();
        pool.ReturnInstance(go, 0.5f);
        EXPECT_TRUE(go->activeSelf()) << "the call returns at once";
        EXPECT_EQ(pool.Waiting(), 0u);
        Seconds(c.realBefore);
        EXPECT_TRUE(go->activeSelf());
        Seconds(c.realAfter - c.realBefore);
        EXPECT_FALSE(go->activeSelf());
        // Getting the same object back shows that the delayed return queued it as well as
        // switching it off.
        EXPECT_EQ(pool.GetInstance(), go);
    }
    Time::SetTimeScale(1);
    {
        // The pool is on the heap so that it can be destroyed while the return is still pending.
        // The clone outlives it and stays active.
        auto pool = std::make_unique<ObjectPool>(prefab, 1);
        GameObject* go = pool->GetInstance();
        pool->ReturnInstance(go, 0.2f);
        pool.reset();
        Seconds(0.5f);
        EXPECT_TRUE(go->activeSelf()) << "nobody to return it to";
    }
}

// Unloading the scene destroys both waiting clones while the pool still has entries for them. The
// request passes over these and makes a fresh clone, so exactly one exists at the end.
TEST_F(ObjectPoolTest, ClonesDestroyedWithTheirSceneAreSkipped) {
    ObjectPool pool(prefab, 2);
    engine.UnloadActiveScene();
    GameObject* go = pool.GetInstance();
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(Clones(), 1);
}

TEST_F(ObjectPoolTest, APoolWithoutATemplateHandsOutNothing) {
    // The capture starts before the pool is built, so a message from either the constructor or the
    // request is caught.
    ScopedLogCapture log;
    ObjectPool pool(Prefab{}, 2);
    EXPECT_EQ(pool.GetInstance(), nullptr);
    EXPECT_TRUE(log->ContainsSubstring("ObjectPool: no template to clone"));
    EXPECT_TRUE(engine.Objects().empty());
}

}  // namespace
}  // namespace zv::test
