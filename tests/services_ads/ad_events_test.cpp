// Every SDK event the mediation implementation handles: its log line, its
// analytics call and its further action, in that order.

#include <functional>

#include "services/ads_manager_impl_mo_pub_basic.h"
#include "tests/services_ads/ads_test_support.h"

namespace zv::adstest {
namespace {

// One row of the table: an event to raise and what must follow from it. Rows are filled by
// position, so a row that needs a late field spells out the ones before it; "video failed" writes
// 0, "" and 0 to reach failedCalls = 1. A new field in the middle would shift the values in those
// rows.
struct EventCase {
    const char* name;
    std::function<void(ads::MediationEvents&)> raise;
    // Compared as a whole list, so an empty one requires that the event writes no game line at
    // all.
    Lines lines;                                                 // the game's log lines, in order
    std::vector<std::pair<std::string, std::string>> analytics;  // event name, item id
    int clicks = 0;
    // Left empty, the check is skipped; it does not require that the SDK stayed quiet.
    std::string sdkLine = "";  // a request the handler makes, seen in the SDK's log
    // Expected calls of the three listeners for this event alone; the default 0 requires that the
    // listener was not called.
    int loadedCalls = 0, failedCalls = 0, rewardCalls = 0;
};

class AdEventsTest : public AdsTest {};

TEST_F(AdEventsTest, EachEventLogsReportsAndActs) {
    const std::string b = kBannerId, i = kInterstitialId, r = kRewardedId;
    const std::string tag = "AdsManagerImpl_MoPub_Basic.";
    // The rows run in this order against one manager and one SDK, so whatever an event changes is
    // still there for the next. The ids are captured by reference, and the raise functions run
    // within this test, while those strings still exist.
    const EventCase cases[] = {
        {"sdk initialised",
         [&](auto& e) { e.SdkInitialized.Raise(b); },
         {"OnSdkInitializedEvent " + b, tag + "RequestInterstitial interstitialAdUnitId=" + i,
          tag + "RequestRewarded rewardedAdUnitId=" + r},
         {},
         0,
         "[ads] RequestBanner " + b},
        {"banner loaded",
         [&](auto& e) { e.BannerLoaded.Raise(b, 50.0f); },
         {"LogSimpleEvent ns_ad_impression key=format, val=banner"},
         {{"ns_ad_impression", "banner"}}},
        {"banner failed", [&](auto& e) { e.BannerFailed.Raise(b, "No fill"); }, {}, {}},
        {"banner clicked",
         [&](auto& e) { e.BannerClicked.Raise(b); },
         {"LogSimpleEvent ns_ad_click key=format, val=banner"},
         {{"ns_ad_click", "banner"}},
         1},
        {"interstitial loaded",
         [&](auto& e) { e.InterstitialLoaded.Raise(i); },
         {"mopub调试——interstitial读取成功"},
         {}},
        {"interstitial failed",
         [&](auto& e) { e.InterstitialFailed.Raise(i, "No fill"); },
         {"mopub调试——interstitial读取失败, id:" + i},
         {}},
        {"interstitial dismissed",
         [&](auto& e) { e.InterstitialDismissed.Raise(i); },
         {},
         {},
         0,
         "[ads] RequestInterstitial " + i},
        {"interstitial clicked",
         [&](auto& e) { e.InterstitialClicked.Raise(i); },
         {"LogSimpleEvent ns_ad_click key=format, val=interstitial"},
         {{"ns_ad_click", "interstitial"}},
         1},
        {"interstitial shown",
         [&](auto& e) { e.InterstitialShown.Raise(i); },
         {"LogSimpleEvent ns_ad_impression key=format, val=interstitial"},
         {{"ns_ad_impression", "interstitial"}}},
        {"video loaded",
         [&](auto& e) { e.RewardedVideoLoaded.Raise(r); },
         {"OnRewardedVideoLoadedEvent " + r},
         {},
         0,
         "",
         1},
        {"video failed",
         [&](auto& e) { e.RewardedVideoFailed.Raise(r, "No fill"); },
         {"OnRewardedVideoFailedEvent " + r},
         {},
         0,
         "",
         0,
         1},
        {"video expired", [&](auto& e) { e.RewardedVideoExpired.Raise(r); }, {"OnRewardedVideoExpiredEvent " + r}, {}},
        {"video shown",
         [&](auto& e) { e.RewardedVideoShown.Raise(r); },
         {"OnRewardedVideoShownEvent " + r, "LogSimpleEvent ns_ad_impression key=format, val=rewarded",
          "LogSimpleEvent ns_ad_show_rewarded"},
         {{"ns_ad_impression", "rewarded"}, {"ns_ad_show_rewarded", ""}}},
        {"video clicked",
         [&](auto& e) { e.RewardedVideoClicked.Raise(r); },
         {"OnRewardedVideoClickedEvent " + r, "LogSimpleEvent ns_ad_click key=format, val=rewarded"},
         {{"ns_ad_click", "rewarded"}},
         1},
        {"video failed to play",
         [&](auto& e) { e.RewardedVideoFailedToPlay.Raise(r, "broken"); },
         {"OnRewardedVideoFailedToPlayEvent " + r},
         {}},
        {"reward received",
         [&](auto& e) { e.RewardedVideoReceivedReward.Raise(r, "Coins", 1.0f); },
         {"OnRewardedVideoReceivedRewardEvent " + r, "LogSimpleEvent ns_ad_earn_rewarded key=location, val=menu"},
         {{"ns_ad_earn_rewarded", "menu"}},
         0,
         "",
         0,
         0,
         1},
        {"video closed",
         [&](auto& e) { e.RewardedVideoClosed.Raise(r); },
         {"OnRewardedVideoClosedEvent " + r, tag + "RequestRewarded rewardedAdUnitId=" + r},
         {},
         0,
         "[ads] RequestRewardedVideo " + r},
        {"leaving the app",
         [&](auto& e) { e.RewardedVideoLeavingApplication.Raise(r); },
         {"OnRewardedVideoLeavingApplicationEvent " + r},
         {}},
    };

    ads->Init();
    // Time has to pass before the readiness check below, which needs a rewarded video that has
    // finished loading.
    Run(4);
    int loaded = 0, failed = 0, rewarded = 0;
    ads->setVideoRewardLoadedListener([&] { ++loaded; });
    ads->setVideoRewardFailedToLoadListener([&] { ++failed; });
    ads->setVideoRewardedListener([&] { ++rewarded; });
    // Remember a placement for the reward: start a video, then end it.
    ASSERT_TRUE(ads->IsRewardedAdReady());
    // The name given here comes back in the "reward received" row, as val=menu in the log line and
    // as the item id in analytics.
    ads->ShowRewardedAd("menu");
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    Run(4);  // closed, requested again and loaded
    loaded = 0;

    auto& events = Sdk()->Events();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Analytics calls pile up over the whole test, so the length before the event marks where
        // its own calls begin: with 7 queued, the first is all[7] and the second all[8].
        size_t queued = AnalyticsEvents().size();
        int clicks = ads->ClickCount(), l = loaded, f = failed, rw = rewarded;
        ScopedLogCapture log;
        c.raise(events);
        EXPECT_EQ(GameLines(*log), c.lines);
        auto all = AnalyticsEvents();
        // This must stop the test on a mismatch, because the loop below indexes all by the
        // expected count and would read past its end if calls were missing.
        ASSERT_EQ(all.size() - queued, c.analytics.size());
        for (size_t k = 0; k < c.analytics.size(); ++k) {
            const auto& e = all[queued + k];
            EXPECT_EQ(e.name, c.analytics[k].first);
            auto params = nlohmann::json::parse(e.paramsJson);
            // This event carries no parameters, so an item id, even an empty one, would be wrong
            // here.
            if (c.analytics[k].first == "ns_ad_show_rewarded") {
                EXPECT_EQ(params, nlohmann::json::object());
            } else {
                // Comparing parsed objects ignores spacing and still fails on an extra key.
                EXPECT_EQ(params, (nlohmann::json{{kParameterItemId, c.analytics[k].second}}));
            }
        }
        EXPECT_EQ(ads->ClickCount() - clicks, c.clicks);
        if (!c.sdkLine.empty()) {
            EXPECT_TRUE(log->ContainsSubstring(c.sdkLine));
        }
        EXPECT_EQ(loaded - l, c.loadedCalls);
        EXPECT_EQ(failed - f, c.failedCalls);
        EXPECT_EQ(rewarded - rw, c.rewardCalls);
    }
}

TEST_F(AdEventsTest, ListsThatDoNotExistYetAreSkipped) {
    // Raised before any RequestRewarded: nothing to invoke, nothing breaks.
    AdsManagerImpl_MoPub_Basic impl;
    ScopedLogCapture log;
    auto& events = Sdk()->Events();
    // Init subscribes the handlers; without it the events below would reach nobody and the log
    // checks would fail.
    impl.Init();
    events.RewardedVideoLoaded.Raise("x");
    events.RewardedVideoFailed.Raise("x", "e");
    events.RewardedVideoReceivedReward.Raise("x", "Coins", 1.0f);
    EXPECT_TRUE(log->Contains("OnRewardedVideoLoadedEvent x"));
    EXPECT_TRUE(log->Contains("OnRewardedVideoReceivedRewardEvent x"));
    // No ShowRewardedAd came first, so there is no placement to name as the location.
    EXPECT_TRUE(log->Contains("LogSimpleEvent ns_ad_earn_rewarded key=location, val="));
}

TEST_F(AdEventsTest, DestroyedImplementationHearsNoMoreEvents) {
    auto impl = std::make_unique<AdsManagerImpl_MoPub_Basic>();
    impl->Init();
    auto& events = Sdk()->Events();
    // Shows that a handler was there to remove; otherwise the zero after reset would prove
    // nothing.
    EXPECT_GT(events.RewardedVideoClosed.HandlerCount(), 0);
    // The SDK's event lists outlive impl, so a handler left in them would be called on a destroyed
    // object.
    impl.reset();
    EXPECT_EQ(events.RewardedVideoClosed.HandlerCount(), 0);
    EXPECT_EQ(events.SdkInitialized.HandlerCount(), 0);
}

}  // namespace
}  // namespace zv::adstest
