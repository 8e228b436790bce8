// The start-up routine: its waits for the configuration step, the event it
// reports, the bar, and the background load of the road game with its held
// activation. The remote-configuration service is a local server that holds
// every fetch, so the flag changes only when a test sets it.

#include "services/splash_scene.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/background_work.h"
#include "engine/base/build_settings.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "sdk/ads/mediation_sdk.h"
#include "sdk/analytics/analytics_client.h"
#include "sdk/remoteconfig/remote_config_client.h"
#include "sdk/remoteconfig/worker_pool.h"
#include "services/ads_manager.h"
#include "services/firebase_stat.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace zv {
namespace {

// A configuration service that answers only once released.
class HeldService {
public:
    HeldService() {
        http.server().Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            released.wait_for(lock, std::chrono::seconds(30), [this] { return open; });
            res.set_content("{}", "application/json");
        });
        http.Start();
    }
    ~HeldService() {
        Release();
        http.Stop();
    }
    void Release() {
        std::lock_guard lock(mutex);
        open = true;
        released.notify_all();
    }
    std::string Url() const { return http.Url("/config"); }

private:
    zv::testing::TestServer http;
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
};

class SplashSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetDataDir(dir.str());
        Paths::SetAssetsDir(ZOLVEY_STARTUP_TEST_DATA);
        PlayerPrefs::Close();
        BuildSettings::Set({{"ads",
                             {{"bannerId", "0123456789abcdef0123456789abcdef"},
                              {"interstitialId", "fedcba9876543210fedcba9876543210"},
                              {"rewardedId", "00112233445566778899aabbccddeeff"}}}});
        RemoteConfigSettings rc;
        rc.endpoint = service.Url();
        rc.stateFile = dir.File("remote_config_state.json");
        rc.timeoutMs = fetchTimeoutMs;
        RemoteConfigClient::SetShared(std::make_shared<RemoteConfigClient>(rc));
        RemoteConfigClient::Shared()->SetDefaults(FirebaseStat::RegisteredDefaults());
        AnalyticsSettings an;
        an.queueFile = dir.File("analytics.db");
        AnalyticsClient::SetShared(std::make_shared<AnalyticsClient>(an));
        ads::MediationSdk::ResetShared({});

        GameObject* services = engine.CreateObject("Services");
        stat = services->AddComponent<FirebaseStat>();
        services->AddComponent<AdsManager>();
        GameObject* splashObject = engine.CreateObject("Splash");
        bar = splashObject->AddComponent<Image>();
        bar->SetFillAmount(1);
        splash = splashObject->AddComponent<SplashScene>();
        splash->processBar = bar;
    }
    void TearDown() override {
        service.Release();
        WorkerPool::WaitIdle();
        RemoteConfigClient::SetShared(nullptr);
        AnalyticsClient::SetShared(nullptr);
        PlayerPrefs::Close();
        Paths::SetAssetsDir("assets");
    }

    void Frame() { engine.Frame(1 / 60.0f); }
    // Frames until the routine has reported the configuration step.
    double FramesUntilReported(const LogCapture& log) {
        for (int i = 0; i < 60 * 20; ++i) {
            if (log.ContainsSubstring("LogSimpleEvent ns_config_")) return Time::time();
            Frame();
        }
        return -1;
    }

    long fetchTimeoutMs = 60000;  // the held fetch outlasts every test
    test::TempDir dir;
    HeldService service;
    Engine engine;
    FirebaseStat* stat = nullptr;
    Image* bar = nullptr;
    Ref<SplashScene> splash;
};

TEST_F(SplashSceneTest, FlagAlreadySetMeansNoWaitAndTheLoadStartsInTheStartHandler) {
    stat->firebaseInitialized = true;
    ScopedLogCapture log;
    Frame();
    EXPECT_TRUE(log->Contains("LogSimpleEvent ns_config_success"));
    EXPECT_FALSE(log->ContainsSubstring("ns_config_failed"));
    ASSERT_TRUE(splash->async);
    EXPECT_FALSE(splash->async->allowSceneActivation);
    EXPECT_EQ(splash->_nowprocess, 10u);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.10f);  // from the very first frame

    // The ad facade is initialised after the event and before the load.
    auto texts = log->Texts();
    auto event = std::find(texts.begin(), texts.end(), "LogSimpleEvent ns_config_success");
    auto init =
        std::find(texts.begin(), texts.end(), "AdsManager.Init() FirebaseStat.RCKEY_NS_AD_ADMANAGER_IMPL=mopub_basic");
    ASSERT_NE(init, texts.end());
    EXPECT_LT(event, init);
    EXPECT_NE(AdsManager::Instance()->Impl(), nullptr);
}

TEST_F(SplashSceneTest, FlagNeverComesTwentyWaitsThenFailed) {
    ScopedLogCapture log;
    // The bar after the k-th wait has begun shows k / 2 percent.
    struct Sample {
        double time;
        uint32_t percent;
    };
    const Sample samples[] = {{0.1, 0}, {0.6, 1}, {1.1, 1}, {1.6, 2}, {2.1, 2}, {4.6, 5}, {9.1, 9}, {9.6, 10}};
    for (const auto& s : samples) {
        while (Time::time() < s.time) Frame();
        EXPECT_EQ(splash->_nowprocess, s.percent) << "at " << s.time;
        EXPECT_FALSE(splash->async);
    }
    double reported = FramesUntilReported(*log);
    EXPECT_GE(reported, 10.0);
    EXPECT_LT(reported, 10.0 + 2 / 60.0);
    EXPECT_TRUE(log->Contains("LogSimpleEvent ns_config_failed"));
    EXPECT_FALSE(log->ContainsSubstring("ns_config_success"));
    ASSERT_TRUE(splash->async);
    EXPECT_EQ(splash->_nowprocess, 10u);
}

TEST_F(SplashSceneTest, FlagAfterTheFifthWait) {
    ScopedLogCapture log;
    while (Time::time() < 2.2) Frame();  // inside the fifth wait
    EXPECT_EQ(splash->_nowprocess, 2u);
    stat->firebaseInitialized = true;
    double reported = FramesUntilReported(*log);
    EXPECT_GE(reported, 2.5);
    EXPECT_LT(reported, 2.5 + 2 / 60.0);
    EXPECT_TRUE(log->Contains("LogSimpleEvent ns_config_success"));
    EXPECT_EQ(splash->_nowprocess, 10u);
}

TEST_F(SplashSceneTest, FlagDuringTheLastWaitStillReportsFailed) {
    ScopedLogCapture log;
    while (Time::time() < 9.7) Frame();
    stat->firebaseInitialized = true;
    FramesUntilReported(*log);
    EXPECT_TRUE(log->Contains("LogSimpleEvent ns_config_failed"));
}

TEST_F(SplashSceneTest, BarClimbsOnePercentPerFrameAndActivatesAtOneHundred) {
    stat->firebaseInitialized = true;
    Frame();
    ASSERT_TRUE(splash->async);
    auto load = splash->async;
    uint32_t last = splash->_nowprocess;
    int frames = 1;
    while (splash && splash->_nowprocess < 100) {
        EXPECT_FALSE(load->allowSceneActivation);
        Frame();
        ++frames;
        ASSERT_TRUE(splash);
        EXPECT_LE(splash->_nowprocess, last + 1);
        EXPECT_FLOAT_EQ(bar->fillAmount(), splash->_nowprocess / 100.0f);
        last = splash->_nowprocess;
        ASSERT_LT(frames, 500);
    }
    // Allowed in the very frame the bar reaches 100, not before.
    EXPECT_TRUE(load->allowSceneActivation);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "");
    Frame();
    ++frames;
    EXPECT_GE(frames, 90);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Tandrel");
    EXPECT_FALSE(splash);  // ended with its scene
    EXPECT_NE(engine.Find("RoadMarker"), nullptr);
    // The two service objects live on.
    EXPECT_NE(FirebaseStat::Instance(), nullptr);
    EXPECT_NE(AdsManager::Instance(), nullptr);
}

// A headless run holds game time back while work is in flight, for as much
// real time as the game time it would skip; the fetch gives up after the
// shipped time limit of real time. Here both run kFaster times faster than
// in the program, so their ratio is the shipped one and the test lasts a
// fifth of the start-up's wait.
class SplashSceneHeadlessTest : public SplashSceneTest {
protected:
    static constexpr int kFaster = 5;

    SplashSceneHeadlessTest() {
        BuildSettings::LoadFrom(ZOLVEY_SHIPPED_BUILD_SETTINGS);
        fetchTimeoutMs = long(BuildSettings::Number("remoteConfig.timeoutMs", 0)) / kFaster;
    }
    // Measured from the first frame on, so that slow frames do not add up.
    void PacedFrame() {
        if (frames++ == 0) start = std::chrono::steady_clock::now();
        const auto due = start + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::duration<double>(frames / 60.0 / kFaster));
        const auto now = std::chrono::steady_clock::now();
        if (due > now) BackgroundWork::WaitIdle(due - now);
        Frame();
    }

    std::chrono::steady_clock::time_point start;
    int frames = 0;
};

TEST_F(SplashSceneHeadlessTest, AServerThatAcceptsAndNeverAnswersEndsInFailedWithinTheWait) {
    ASSERT_GT(fetchTimeoutMs, 0) << "no remoteConfig.timeoutMs in " << ZOLVEY_SHIPPED_BUILD_SETTINGS;
    ScopedLogCapture log;
    while (!log->ContainsSubstring("LogSimpleEvent ns_config_") && Time::time() < 20) PacedFrame();
    EXPECT_TRUE(log->Contains("LogSimpleEvent ns_config_failed"));
    EXPECT_FALSE(log->ContainsSubstring("ns_config_success"));
    EXPECT_GE(Time::time(), 10.0);
    EXPECT_LT(Time::time(), 10.0 + 2 / 60.0);
    // The fetch was still waiting for the server when the wait ran out.
    EXPECT_FALSE(stat->firebaseInitialized);
    EXPECT_GT(BackgroundWork::InFlight(), 0);
    EXPECT_FALSE(log->ContainsSubstring("Fetch "));

    // Later it gives up at its own limit.
    while (!stat->firebaseInitialized && Time::time() < 60) PacedFrame();
    EXPECT_TRUE(stat->firebaseInitialized);
    EXPECT_TRUE(log->Contains("Fetch encountered an error."));
}

TEST(SplashSceneTarget, FollowsTheLoadAndFillsFromNinetyPercent) {
    struct Case {
        float progress;
        uint32_t target;
    };
    const Case cases[] = {{0, 0},      {0.005f, 0},  {0.255f, 25}, {0.5f, 50}, {0.89f, 89},
                          {0.9f, 100}, {0.95f, 100}, {1, 100},     {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(SplashScene::TargetPercent(c.progress), c.target) << c.progress;
}

}  // namespace
}  // namespace zv
