#pragma once
// How the test adverts behave: load latency and fill rate per format, the
// interstitial's close delay, the rewarded video's length and reward. Read
// from the "ads.testAds" section of the build settings.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zv::ads {

struct TestAdFormatSettings {
    double loadSeconds = 1;
    double fillRate = 1;  // share of requests that get an advert, 0..1
};

struct TestAdSettings {
    uint64_t seed = 1;
    double initSeconds = 0.5;
    TestAdFormatSettings banner{1.0, 1.0};
    TestAdFormatSettings interstitial{2.0, 1.0};
    TestAdFormatSettings rewarded{3.0, 1.0};
    double interstitialCloseDelaySeconds = 3;
    double rewardedVideoSeconds = 15;
    double rewardedExpirySeconds = 4 * 3600;  // 0 or less: never expires
    std::string rewardLabel = "Coins";
    float rewardAmount = 1;

    // Missing entries keep their defaults; a wrong type or an out-of-range
    // value keeps the default with a warning naming the entry.
    static TestAdSettings FromJson(const nlohmann::json& section);
    static TestAdSettings FromBuildSettings();
};

}  // namespace zv::ads
