/*
 * Checks that test-ad settings parsed from JSON take the values given, and that an unusable entry
 * leaves the default in place while the log names it by its dotted path. The first two tests pass
 * JSON straight to the parser; the last goes through BuildSettings, which is shared static state,
 * so each Set there decides what the next FromBuildSettings call sees.
 */
#include "sdk/ads/test_ad_settings.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/base/build_settings.h"
#include "engine/base/log.h"

namespace zv::ads {
namespace {

using nlohmann::json;

TEST(TestAdSettings, ReadsEveryEntry) {
    // Nesting in the JSON differs from the struct: closeDelaySeconds sits inside "interstitial"
    // but is read into the top-level interstitialCloseDelaySeconds, and the rewarded extras are
    // flattened likewise.
    json j = json::parse(R"({
        "seed": 42, "initSeconds": 0.25,
        "banner": {"loadSeconds": 0.5, "fillRate": 0.9},
        "interstitial": {"loadSeconds": 1.5, "fillRate": 0.8, "closeDelaySeconds": 4},
        "rewarded": {"loadSeconds": 2.5, "fillRate": 0.7, "videoSeconds": 20, "expirySeconds": 60,
                     "rewardLabel": "Gems", "rewardAmount": 5}
    })");
    TestAdSettings s = TestAdSettings::FromJson(j);
    EXPECT_EQ(s.seed, 42u);
    EXPECT_DOUBLE_EQ(s.initSeconds, 0.25);
    EXPECT_DOUBLE_EQ(s.banner.loadSeconds, 0.5);
    EXPECT_DOUBLE_EQ(s.banner.fillRate, 0.9);
    EXPECT_DOUBLE_EQ(s.interstitial.loadSeconds, 1.5);
    EXPECT_DOUBLE_EQ(s.interstitial.fillRate, 0.8);
    EXPECT_DOUBLE_EQ(s.interstitialCloseDelaySeconds, 4);
    EXPECT_DOUBLE_EQ(s.rewarded.loadSeconds, 2.5);
    EXPECT_DOUBLE_EQ(s.rewarded.fillRate, 0.7);
    EXPECT_DOUBLE_EQ(s.rewardedVideoSeconds, 20);
    EXPECT_DOUBLE_EQ(s.rewardedExpirySeconds, 60);
    EXPECT_EQ(s.rewardLabel, "Gems");
    EXPECT_FLOAT_EQ(s.rewardAmount, 5);
}

struct BadCase {
    const char* json;
    const char* warningPart;  // the entry the warning must name
};

TEST(TestAdSettings, BadEntriesKeepTheDefaultAndSayWhich) {
    // Covers out-of-range numbers, wrong types, a section that is not an object, and a root that
    // is an array.
    const BadCase cases[] = {
        {R"({"banner": {"fillRate": 1.5}})", "ads.testAds.banner.fillRate"},
        {R"({"banner": {"fillRate": -0.1}})", "ads.testAds.banner.fillRate"},
        {R"({"interstitial": {"loadSeconds": "fast"}})", "ads.testAds.interstitial.loadSeconds"},
        {R"({"rewarded": {"loadSeconds": -1}})", "ads.testAds.rewarded.loadSeconds"},
        {R"({"rewarded": {"rewardLabel": 3}})", "ads.testAds.rewarded.rewardLabel"},
        {R"({"banner": 7})", "ads.testAds.banner"},
        {R"({"seed": -4})", "ads.testAds.seed"},
        {R"([1, 2])", "ads.testAds"},
    };
    const TestAdSettings defaults;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh capture for each case, so a warning from an earlier case cannot satisfy this
        // one.
        ScopedLogCapture log;
        TestAdSettings s = TestAdSettings::FromJson(json::parse(c.json));
        EXPECT_TRUE(log->ContainsSubstring(c.warningPart));
        // All five fields are compared in each case, so a bad entry must not disturb its
        // neighbours either.
        EXPECT_EQ(s.seed, defaults.seed);
        EXPECT_DOUBLE_EQ(s.banner.fillRate, defaults.banner.fillRate);
        EXPECT_DOUBLE_EQ(s.interstitial.loadSeconds, defaults.interstitial.loadSeconds);
        EXPECT_DOUBLE_EQ(s.rewarded.loadSeconds, defaults.rewarded.loadSeconds);
        EXPECT_EQ(s.rewardLabel, defaults.rewardLabel);
    }
}

TEST(TestAdSettings, ComesFromTheAdsSectionOfTheBuildSettings) {
    BuildSettings::Set(json::parse(R"({"ads": {"testAds": {"interstitial": {"fillRate": 0.25}}}})"));
    EXPECT_DOUBLE_EQ(TestAdSettings::FromBuildSettings().interstitial.fillRate, 0.25);
    // Replacing the settings with an empty object must bring back the default of 1.0, which fails
    // if the earlier 0.25 is cached.
    BuildSettings::Set(json::object());
    EXPECT_DOUBLE_EQ(TestAdSettings::FromBuildSettings().interstitial.fillRate, 1.0);
}

}  // namespace
}  // namespace zv::ads
