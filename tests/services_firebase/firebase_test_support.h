/*
 * Prepares the shared clients and the component that the FirebaseStat tests work on. SetUp fills
 * the build settings, after which a test calls UseClients, then MakeComponent and, to run the
 * configuration step, StartAndWait. Events and UserProperties read the shared analytics client, so
 * they need UseClients first.
 */
#pragma once
// Shared set-up for the FirebaseStat tests: both clients made fresh in a
// scratch data folder, the ad unit ids in the build settings, an engine
// with the component on its scene object.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "engine/base/build_settings.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "sdk/analytics/analytics_client.h"
#include "sdk/net/http_client.h"
#include "sdk/remoteconfig/remote_config_client.h"
#include "services/firebase_stat.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace zv::testing {

inline const char* kBannerId = "0123456789abcdef0123456789abcdef";
inline const char* kInterstitialId = "fedcba9876543210fedcba9876543210";
inline const char* kRewardedId = "00112233445566778899aabbccddeeff";

// Checks up to 1000 times with 10 ms between, so it gives up after about ten seconds. The
// condition runs on the calling thread and has to read anything a worker changes in a thread-safe
// way.
template <class F>
bool Eventually(F condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class FirebaseStatTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildSettings::Set(
            {{"ads", {{"bannerId", kBannerId}, {"interstitialId", kInterstitialId}, {"rewardedId", kRewardedId}}}});
    }
    // Jobs still in the pool may use the clients, so the pool is emptied before they are cleared.
    void TearDown() override {
        WorkerPool::WaitIdle();
        RemoteConfigClient::SetShared(nullptr);
        AnalyticsClient::SetShared(nullptr);
    }

    RemoteConfigSettings ConfigSettings(const std::string& endpoint) {
        RemoteConfigSettings s;
        s.endpoint = endpoint;
        s.stateFile = dir.File("remote_config_state.json");
        s.connectTimeoutMs = 1000;
        s.timeoutMs = 2000;
        s.maxResponseBytes = 4096;
        s.backoffBase = std::chrono::seconds(0);
        return s;
    }
    // Both clients keep their files in dir, which belongs to one fixture object, so the next test
    // starts with its own.
    void UseClients(const RemoteConfigSettings& config) {
        RemoteConfigClient::SetShared(std::make_shared<RemoteConfigClient>(config));
        AnalyticsSettings a;
        a.queueFile = dir.File("analytics.db");
        AnalyticsClient::SetShared(std::make_shared<AnalyticsClient>(a));
    }
    FirebaseStat* MakeComponent() {
        GameObject* go = engine.CreateObject("Services");
        return go->AddComponent<FirebaseStat>();
    }
    // MyStart, then wait for the whole configuration step to end.
    void StartAndWait(FirebaseStat* stat) {
        stat->MyStart();
        ASSERT_TRUE(Eventually([&] { return stat->firebaseInitialized.load(); }));
        // The flag alone does not show that the job has finished, so the pool is waited for too.
        WorkerPool::WaitIdle();
    }
    std::map<std::string, std::string> UserProperties() { return AnalyticsClient::Shared()->Queue().UserProperties(); }
    std::vector<QueuedEvent> Events() { return AnalyticsClient::Shared()->Queue().Oldest(100); }

    test::TempDir dir;
    Engine engine;
};

}  // namespace zv::testing
