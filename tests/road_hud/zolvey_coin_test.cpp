// Coins in a real physics world: laid from the runner's pool, collected
// once by whatever "Player" colliders pass through them, and back in the
// pool the runner has when 0.2 s of game time have passed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "road/object_pool.h"
#include "road/zolvey_coin.h"
#include "road/zolvey_game_manager.h"
#include "road/zolvey_player.h"

namespace zv::test {
namespace {

// A trigger sphere of radius 0.9 that, with the 0.3 spheres of Toucher, overlaps once the centres
// are less than 1.2 apart. The animated variant adds a 0.3 s clip, longer than the 0.2 s wait, so
// it is still running when the test looks at it 0.13 s after the touch.
Prefab CoinPrefab(bool animated) {
    nlohmann::json coin = nlohmann::json::parse(R"({"name": "TestCoin", "tag": "Coin", "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.9},
        {"type": "ZolveyCoin", "collectSound": "coin"},
        {"type": "AudioSource"}]})");
    if (animated) {
        coin["components"].push_back(nlohmann::json::parse(R"({"type": "Animation", "clip":
            {"name": "Collect", "length": 0.3, "wrapMode": "ClampForever", "scale": [[0, 1], [0.3, 0]]}})"));
    }
    return PrefabLibrary::FromJson(animated ? "TestCoinAnimated" : "TestCoin", coin);
}

// Public: the case tables act on it through lambdas.
class CoinTest : public ::testing::Test {
public:
    void SetUp() override {
        Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);  // the coin sound
        Physics::SetGravity(Vec3(0, -10, 0));
        // The manager's player link is set because a collected coin finds its pool through it. The
        // frame that follows lets the runner start and build that pool; without it coinsPool would
        // still be null.
        gm = engine.CreateObject("GameManager")->AddComponent<ZolveyGameManager>();
        runner = MakeRunner("Runner", CoinPrefab(false));
        gm->player = runner;
        Frames(1);
        ASSERT_TRUE(runner->coinsPool) << "the runner makes its pool at start";
    }
    // The time scale is global, so a value set by one test would carry into the next. Resetting it
    // here also covers a test that stops early on a failed ASSERT.
    void TearDown() override { Time::SetTimeScale(1); }

    // The prefab has to be in place before the next frame, because the runner builds its pool when
    // it starts. Callers run Frames(1) before using coinsPool.
    ZolveyPlayer* MakeRunner(const std::string& name, Prefab coin) {
        ZolveyPlayer* r = engine.CreateObject(name)->AddComponent<ZolveyPlayer>();
        r->coinPrefab = std::move(coin);
        return r;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
    }
    // As the runner lays a coin: from its pool, through init, then placed.
    ZolveyCoin* LayCoin(const Vec3& at) {
        GameObject* go = runner->coinsPool->GetInstance();
        ZolveyCoin* coin = go->GetComponent<ZolveyCoin>();
        // A coin that was collected before still has got set and would ignore touches until init
        // clears it.
        coin->init();
        go->transform().SetPosition(at);
        return coin;
    }
    // A body sent along +x through the origin at 10 m/s, with sphere parts
    // (radius 0.3) at the given offsets, each on a child tagged tag.
    void Toucher(const std::string& tag, const std::vector<Vec3>& parts, const Vec3& from = Vec3(-3, 0, 0)) {
        GameObject* body = engine.CreateObject("Toucher");
        body->transform().SetPosition(from);
        auto* rb = body->AddComponent<Rigidbody>();
        // Without gravity the parts keep their height. At 10 m/s² they would sink about 0.16 m in
        // the 0.18 s it takes to reach the coin.
        rb->SetUseGravity(false);
        rb->SetVelocity(Vec3(10, 0, 0));
        for (const Vec3& offset : parts) {
            GameObject* part = engine.CreateObject("Part");
            // The tag sits on the object that owns the collider; the body above it carries the
            // Rigidbody and no tag.
            part->tag = tag;
            part->transform().SetParent(&body->transform(), false);
            part->transform().SetLocalPosition(offset);
            part->AddComponent<SphereCollider>()->SetRadius(0.3f);
        }
    }
    // Touchers fly on at 10 m/s until removed, so each case clears its own before the next coin is
    // laid. They are found by the name Toucher gives them.
    void ClearTouchers() {
        for (auto& go : engine.Objects()) {
            if (go->name == "Toucher") engine.Destroy(go.get());
        }
        Frames(1);
    }
    // Runs frames until the coin is collected; false if it never is.
    bool UntilCollected(ZolveyCoin* coin, int maxFrames = 120) {
        // Stops right after the frame in which got turns true. From x = -3 a centred part first
        // overlaps at x = -1.2, after 1.8 m or 0.18 s, which is about 11 frames at normal time
        // scale.
        for (int i = 0; i < maxFrames && !coin->got; ++i) Frames(1);
        return coin->got;
    }

    Engine engine;
    ScopedLogCapture log;
    ZolveyGameManager* gm = nullptr;
    ZolveyPlayer* runner = nullptr;
};

TEST_F(CoinTest, ACoinIsCollectedOnceHoweverManyPlayerCollidersTouchIt) {
    struct Case {
        const char* what;
        bool animated;
        std::function<void(CoinTest&)> touch;
    };
    const Case cases[] = {
        {"one body, two parts one after the other", false,
         [](CoinTest& t) {
             // The second part trails by 1.2 m and arrives 0.12 s after the first, while the
             // collected coin is still lying there.
             t.Toucher("Player", {Vec3(0), Vec3(-1.2f, 0, 0)});
         }},
        {"two bodies in the same step", true,
         [](CoinTest& t) {
             // At z = 0.4 and -0.4 the spheres are 0.8 apart, more than their combined radii of
             // 0.6, so they reach the coin together without bumping into each other.
             t.Toucher("Player", {Vec3(0)}, Vec3(-3, 0, 0.4f));
             t.Toucher("Player", {Vec3(0)}, Vec3(-3, 0, -0.4f));
         }},
        {"a Player part behind a part with another tag", true,
         [](CoinTest& t) {
             // The Enemy part overlaps the coin after 0.18 s and the Player part after 0.3 s, so
             // the coin has to ignore the first and still react to the second.
             t.Toucher("Player", {Vec3(-1.2f, 0, 0)});
             t.Toucher("Enemy", {Vec3(0)});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runner->coinPrefab = CoinPrefab(c.animated);
        // The runner built its pool at start, so changing coinPrefab alone would not change the
        // coins it hands out.
        runner->coinsPool = std::make_unique<ObjectPool>(runner->coinPrefab, 10);
        Frames(1);
        ZolveyCoin* coin = LayCoin(Vec3(0, 0, 0));
        // Counted after the coin is laid, so the difference below holds just what the touch
        // started.
        const int routinesBefore = engine.RoutineCount();
        c.touch(*this);
        ASSERT_TRUE(UntilCollected(coin));
        Frames(8);  // 0.13 s: every part has passed, the coin is not back yet
        ASSERT_TRUE(coin->gameObject().activeSelf());
        EXPECT_EQ(coin->audioSource->playingCount(), 1) << "one collect sound";
        EXPECT_EQ(engine.RoutineCount() - routinesBefore, 1) << "one return scheduled";
        if (c.animated) {
            EXPECT_TRUE(coin->GetComponent<Animation>()->isPlaying());
        }
        // Together with the 8 frames above this makes 20 frames, or 0.33 s, well past the 0.2 s
        // wait.
        Frames(12);
        EXPECT_FALSE(coin->gameObject().activeSelf());
        EXPECT_EQ(runner->coinsPool->Waiting(), 10u) << "returned once";
        ClearTouchers();
    }
    EXPECT_FALSE(log->ContainsSubstring("PlayOneShot was called without")) << "the coin sound was loaded";
}

TEST_F(CoinTest, OtherTagsLeaveTheCoinAlone) {
    ZolveyCoin* coin = LayCoin(Vec3(0, 0, 0));
    Toucher("Untagged", {Vec3(0)});
    Toucher("Coin", {Vec3(0)}, Vec3(-4, 0, 0));
    // One second moves the bodies 10 m, from -3 to 7 and from -4 to 6, so both have passed right
    // through the coin.
    Frames(60);
    EXPECT_FALSE(coin->got);
    EXPECT_TRUE(coin->gameObject().activeSelf());
    EXPECT_EQ(coin->audioSource->playingCount(), 0);
    EXPECT_EQ(runner->coinsPool->Waiting(), 9u) << "an untouched coin stays where it was laid";
}

TEST_F(CoinTest, TheCoinReturnsToTheTailOfThePoolAfterAFifthOfASecondOfGameTime) {
    // At scale 0.5 the 0.2 s wait lasts about 0.4 s of real time, at scale 2 about 0.1 s.
    for (float scale : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        Time::SetTimeScale(scale);
        runner->coinsPool = std::make_unique<ObjectPool>(runner->coinPrefab, 10);
        Frames(1);
        ZolveyCoin* coin = LayCoin(Vec3(0, 0, 0));
        Toucher("Player", {Vec3(0)});
        ASSERT_TRUE(UntilCollected(coin));
        const float game0 = Time::time(), real0 = Time::unscaledTime();
        while (coin->gameObject().activeSelf() && Time::unscaledTime() - real0 < 2) Frames(1);
        const float game = Time::time() - game0, real = Time::unscaledTime() - real0;
        // The touch happened inside this frame's fixed steps (up to one frame
        // and one step ago); the return comes in the first frame after 0.2 s.
        const float frame = scale / 60;
        // At scale 1 a frame is 0.0167 s, so the measured wait must lie between about 0.163 and
        // 0.217 s.
        EXPECT_GT(game, 0.2f - 0.02f - frame - 1e-4f);
        EXPECT_LT(game, 0.2f + frame + 1e-4f);
        EXPECT_NEAR(real, game / scale, 1e-3f) << "the wait counts game time";
        EXPECT_FALSE(coin->gameObject().activeSelf());

        // At the tail: the nine coins that were waiting come out first.
        std::vector<GameObject*> out;
        for (int i = 0; i < 10; ++i) out.push_back(runner->coinsPool->GetInstance());
        // Index 9 is the last of ten draws. Had the coin not come out at all, find would give end
        // and the difference would be 10.
        EXPECT_EQ(std::find(out.begin(), out.end(), &coin->gameObject()) - out.begin(), 9);
        // Coins left lying would be collected by the next run's toucher.
        for (GameObject* go : out) engine.Destroy(go);
        ClearTouchers();
    }
}

TEST_F(CoinTest, ThePoolIsLookedUpWhenTheWaitEnds) {
    std::unique_ptr<ObjectPool> replacement;
    ZolveyPlayer* otherRunner = MakeRunner("OtherRunner", CoinPrefab(false));
    // Lets the second runner start, so that its pool exists when a case switches to it.
    Frames(1);
    struct Case {
        const char* what;
        std::function<ObjectPool*(CoinTest&)> change;  // returns the pool the coin should land in
    };
    const Case cases[] = {
        {"the runner has a new pool",
         [&](CoinTest& t) {
             // Starts empty, so the returning coin takes its count from 0 to 1.
             replacement = std::make_unique<ObjectPool>(t.runner->coinPrefab, 0);
             std::swap(replacement, t.runner->coinsPool);  // the old pool stays alive in replacement
             return t.runner->coinsPool.get();
         }},
        {"the manager has another runner",
         [&](CoinTest& t) {
             t.gm->player = otherRunner;
             return otherRunner->coinsPool.get();
         }},
        {"there is no runner",
         [](CoinTest& t) -> ObjectPool* {
             t.gm->player = nullptr;
             return nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The later cases leave the manager with another runner or none, so each round starts by
        // restoring it.
        gm->player = runner;
        ZolveyCoin* coin = LayCoin(Vec3(0, 0, 0));
        ObjectPool* layer = runner->coinsPool.get();
        // Read after LayCoin, so the coin under test is already out of the count and an unchanged
        // number means it did not come back here.
        const size_t layerWaiting = layer->Waiting();
        Toucher("Player", {Vec3(0)});
        ASSERT_TRUE(UntilCollected(coin));
        // The change falls between the touch and the end of the wait. A coin that remembered its
        // pool at the touch would land in layer instead.
        ObjectPool* target = c.change(*this);
        const size_t targetWaiting = target ? target->Waiting() : 0;
        Frames(20);
        if (target) {
            EXPECT_FALSE(coin->gameObject().activeSelf());
            EXPECT_EQ(target->Waiting(), targetWaiting + 1);
            EXPECT_EQ(layer->Waiting(), layerWaiting) << "not the pool it came from";
        } else {
            EXPECT_TRUE(coin->gameObject().activeSelf()) << "nowhere to go";
        }
        ClearTouchers();
    }
}

TEST_F(CoinTest, AHandedOutCoinReactsAgainOnlyAfterInit) {
    ZolveyCoin* coin = LayCoin(Vec3(0, 0, 0));
    Toucher("Player", {Vec3(0)});
    ASSERT_TRUE(UntilCollected(coin));
    Frames(20);
    ASSERT_FALSE(coin->gameObject().activeSelf());

    // Taken again without init: it still counts as got.
    GameObject* again = nullptr;
    while (again != &coin->gameObject()) again = runner->coinsPool->GetInstance();
    // The coin and its new toucher share the height y = 5, away from the first toucher's path
    // along y = 0.
    again->transform().SetPosition(Vec3(0, 5, 0));
    Toucher("Player", {Vec3(0)}, Vec3(-3, 5, 0));
    Frames(60);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(coin->audioSource->playingCount(), 0);

    coin->init();
    again->transform().SetPosition(Vec3(0, -5, 0));
    Toucher("Player", {Vec3(0)}, Vec3(-3, -5, 0));
    ASSERT_TRUE(UntilCollected(coin));
    // This count proves the new touch. If init had left got set, UntilCollected would have
    // returned true at once, before any body arrived.
    EXPECT_EQ(coin->audioSource->playingCount(), 1);
    Frames(20);
    EXPECT_FALSE(again->activeSelf());
}

}  // namespace
}  // namespace zv::test
