#pragma once
// Shared set-up for the ad facade and mediation tests: fresh remote
// configuration and analytics clients in a scratch data folder, the SDK
// with quick test adverts, and an engine whose frames drive it all.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/build_settings.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "sdk/ads/mediation_sdk.h"
#include "sdk/analytics/analytics_client.h"
#include "sdk/remoteconfig/remote_config_client.h"
#include "services/ads_manager.h"
#include "services/ads_manager_impl_mo_pub_basic.h"
#include "services/firebase_stat.h"
#include "tests/support/temp_dir.h"

namespace zv::adstest {

inline const char* kBannerId = "0123456789abcdef0123456789abcdef";
inline const char* kInterstitialId = "fedcba9876543210fedcba9876543210";
inline const char* kRewardedId = "00112233445566778899aabbccddeeff";
inline const char* kNetworkKey = "abcdefabcdefabcdefabcdefabcdef12";

inline ads::TestAdSettings QuickAds() {
    ads::TestAdSettings s;
    s.initSeconds = 0.5;
    s.banner = {1.0, 1.0};
    s.interstitial = {2.0, 1.0};
    s.rewarded = {3.0, 1.0};
    s.interstitialCloseDelaySeconds = 1;
    s.rewardedVideoSeconds = 5;
    s.rewardedExpirySeconds = 0;
    return s;
}

// The implementation's two time stamps belong to the process; each test
// starts them at 0 as a new process would.
struct ProcessTimes : AdsManagerImpl_MoPub_Basic {
    static void Reset() {
        session_start_time = 0;
        last_inter_show_time = 0;
    }
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetDataDir(dir.str());
        PlayerPrefs::Close();
        BuildSettings::Set({{"ads",
                             {{"bannerId", kBannerId},
                              {"interstitialId", kInterstitialId},
                              {"rewardedId", kRewardedId},
                              {"ironSourceAppKey", kNetworkKey}}}});
        RemoteConfigSettings rc;
        rc.endpoint = "file:///nonexistent.json";
        rc.stateFile = dir.File("remote_config_state.json");
        RemoteConfigClient::SetShared(std::make_shared<RemoteConfigClient>(rc));
        AnalyticsSettings an;
        an.queueFile = dir.File("analytics.db");
        AnalyticsClient::SetShared(std::make_shared<AnalyticsClient>(an));
        Configure({});
        MakeSdk(QuickAds());
        ProcessTimes::Reset();

        GameObject* services = engine.CreateObject("Services");
        stat = services->AddComponent<FirebaseStat>();
        ads = services->AddComponent<AdsManager>();
    }
    void TearDown() override {
        RemoteConfigClient::SetShared(nullptr);
        AnalyticsClient::SetShared(nullptr);
        PlayerPrefs::Close();
    }

    void MakeSdk(const ads::TestAdSettings& settings) {
        ads::MediationSdk::ResetShared({[] { return double(Time::unscaledTime()); }, settings});
    }

    // The registered defaults with some values replaced or added.
    void Configure(const std::map<std::string, DefaultValue>& values) {
        auto defaults = FirebaseStat::RegisteredDefaults();
        for (const auto& [k, v] : values) defaults[k] = v;
        RemoteConfigClient::Shared()->SetDefaults(defaults);
    }

    // Runs frames of 1/60 s for this many seconds of time.
    void Run(double seconds) { engine.RunFrames(int(seconds * 60 + 0.5)); }

    std::shared_ptr<ads::MediationSdk> Sdk() const { return ads::MediationSdk::Shared(); }

    std::vector<QueuedEvent> AnalyticsEvents() { return AnalyticsClient::Shared()->Queue().Oldest(1000); }

    // The game's own lines, without the SDK's.
    static std::vector<std::string> GameLines(const LogCapture& log) {
        std::vector<std::string> out;
        for (auto& t : log.Texts()) {
            if (t.rfind("[ads] ", 0) != 0) out.push_back(t);
        }
        return out;
    }

    test::TempDir dir;
    Engine engine;
    FirebaseStat* stat = nullptr;
    AdsManager* ads = nullptr;
};

using Lines = std::vector<std::string>;

}  // namespace zv::adstest
