// The mediation implementation: start-up, banner rules, interstitial
// pacing by a controllable device clock, and the rewarded-video cycle.

#include "services/ads_manager_impl_mo_pub_basic.h"

#include <climits>

#include "tests/services_ads/ads_test_support.h"

namespace zv::adstest {
namespace {

// The implementation with a device clock the test sets.
class ClockedImpl : public AdsManagerImpl_MoPub_Basic {
public:
    // Frames run by Run drive the SDK's loading and closing but leave this value alone, so the
    // pacing rules see time pass only when a test writes here.
    int32_t now = 1000000;
    int32_t GetCurrentTimestamp() override { return now; }

    // Both stamps are static and outlive any single implementation object. Without this reset a
    // show in one test could put the next test inside its interval.
    static void NewProcess() { ProcessTimes::Reset(); }
    static int32_t SessionStart() { return session_start_time; }
    static int32_t LastShow() { return last_inter_show_time; }
};

std::string Line(const std::string& rest) { return "AdsManagerImpl_MoPub_Basic." + rest; }
std::string Timing(int32_t now, const char* what, int32_t then) {
    return "curtime=" + std::to_string(now) + " ," + what + "=" + std::to_string(then);
}

class MoPubBasicTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        ClockedImpl::NewProcess();
    }
    void TearDown() override {
        impl.reset();
        ClockedImpl::NewProcess();
        AdsTest::TearDown();
    }
    // The clock is set before Init because Init copies it into the session start. The assignment
    // builds the new object before it frees an old one, so tests that start a second
    // implementation call impl.reset() first. Run(4) covers 0.5 s of initialisation plus the
    // slowest load, the 3 s video.
    ClockedImpl& Start(int32_t at = 1000000) {
        impl = std::make_unique<ClockedImpl>();
        impl->now = at;
        impl->Init();
        Run(4);  // initialised, then banner, interstitial and video loaded
        return *impl;
    }
    // Closes the interstitial on screen and waits for the next one to load.
    void CloseAndReload() {
        // 1.1 s outlasts the 1 s close delay, and the 2.5 s further down cover the 2 s load of the
        // next ad. A failed assertion here leaves just this helper, not the calling test.
        Run(1.1);
        Sdk()->CloseInterstitial();
        Run(2.5);
        ASSERT_TRUE(Sdk()->IsInterstitialReady(kInterstitialId));
    }
    bool InterstitialShowing() { return Sdk()->Screen().interstitial.has_value(); }

    std::unique_ptr<ClockedImpl> impl;
};

TEST_F(MoPubBasicTest, InitConfiguresTheSdkAndRequestsAllFormatsOnceItIsReady) {
    ScopedLogCapture log;
    impl = std::make_unique<ClockedImpl>();
    impl->now = 1234567;
    impl->Init();
    EXPECT_EQ(ClockedImpl::SessionStart(), 1234567);
    EXPECT_TRUE(Sdk()->LocationSupportEnabled());
    EXPECT_TRUE(log->ContainsSubstring(std::string("[ads] InitializeSdk ad unit ") + kBannerId +
                                       ", legitimate interest not allowed, mediated networks: Facebook, AdMob, "
                                       "EngineVendor, ironSource (appKey), AppLovin"));
    EXPECT_FALSE(log->ContainsSubstring(kNetworkKey));
    EXPECT_EQ(Sdk()->UnitState(ads::AdFormat::Interstitial, kInterstitialId), ads::AdUnitState::Idle);

    Run(0.6);  // the SDK reports it is ready
    // 0.6 s is past the 0.5 s initialisation but short of the quickest load, which ends at about
    // 1.5 s, so all three units are caught in Loading. The banner request writes no game line of
    // its own, which is why its state is checked separately.
    EXPECT_EQ(GameLines(*log), (Lines{"OnSdkInitializedEvent " + std::string(kBannerId),
                                      Line("RequestInterstitial interstitialAdUnitId=") + kInterstitialId,
                                      Line("RequestRewarded rewardedAdUnitId=") + kRewardedId}));
    EXPECT_EQ(Sdk()->UnitState(ads::AdFormat::Banner, kBannerId), ads::AdUnitState::Loading);
    EXPECT_EQ(Sdk()->UnitState(ads::AdFormat::Interstitial, kInterstitialId), ads::AdUnitState::Loading);
    EXPECT_EQ(Sdk()->UnitState(ads::AdFormat::RewardedVideo, kRewardedId), ads::AdUnitState::Loading);
}

TEST_F(MoPubBasicTest, AdUnitsComeFromRemoteConfiguration) {
    Configure({{FirebaseStat::RCKEY_NS_AD_BANNER_ID, std::string("remote-banner")},
               {FirebaseStat::RCKEY_NS_AD_INTERSTITIAL_ID, std::string("remote-inter")},
               {FirebaseStat::RCKEY_NS_AD_REWARDED_ID, std::string("remote-video")}});
    Start();
    EXPECT_EQ(Sdk()->Screen().banners.at(0).adUnitId, "remote-banner");
    EXPECT_TRUE(Sdk()->IsInterstitialReady("remote-inter"));
    EXPECT_TRUE(Sdk()->HasRewardedVideo("remote-video"));
}

TEST_F(MoPubBasicTest, BannerSizeAndPositionRules) {
    struct Case {
        std::string size, position;
        ads::MaxAdSize expectedSize;
        ads::BannerPosition expectedPosition;
    };
    const auto wide = ads::MaxAdSize::ScreenWide(50);
    const auto fixed = ads::MaxAdSize::Fixed(320, 50);
    // Upper and lower case are treated alike. "banner" gives the fixed 320 by 50 size and the
    // other sizes here the wide one; "top" gives the top and the other positions the bottom. Text
    // is not trimmed, so " top" with its leading blank ends at the bottom.
    const Case cases[] = {
        {"smart_banner", "bottom", wide, ads::BannerPosition::BottomCenter},
        {"ADAPTIVE_BANNER", "TOP", wide, ads::BannerPosition::TopCenter},
        {"Banner", "Top", fixed, ads::BannerPosition::TopCenter},
        {"banner", "left", fixed, ads::BannerPosition::BottomCenter},
        {"huge", "", wide, ads::BannerPosition::BottomCenter},
        {"", " top", wide, ads::BannerPosition::BottomCenter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size + "/" + c.position);
        Configure(
            {{FirebaseStat::RCKEY_NS_AD_BANNER_SIZE, c.size}, {FirebaseStat::RCKEY_NS_AD_BANNER_POSITION, c.position}});
        // Each case needs a new SDK and a new implementation; otherwise the previous banner could
        // still be on screen when the banners are counted.
        MakeSdk(QuickAds());
        impl.reset();
        Start();
        auto screen = Sdk()->Screen();
        ASSERT_EQ(screen.banners.size(), 1u);
        EXPECT_EQ(screen.banners[0].size, c.expectedSize);
        EXPECT_EQ(screen.banners[0].position, c.expectedPosition);
    }
}

TEST_F(MoPubBasicTest, DisabledBannerIsNeverRequested) {
    Configure({{FirebaseStat::RCKEY_NS_AD_BANNER_ENABLED, 0}});
    Start();
    impl->ShowBannerAd();
    // Longer than the 1 s a banner takes to load, so a request made by mistake would show up here.
    Run(2);
    EXPECT_EQ(Sdk()->UnitState(ads::AdFormat::Banner, kBannerId), ads::AdUnitState::Idle);
    EXPECT_TRUE(Sdk()->Screen().banners.empty());
}

TEST_F(MoPubBasicTest, BannerOperations) {
    Start();
    impl->HideBannerAd();
    EXPECT_TRUE(Sdk()->Screen().banners.empty());
    impl->ShowBannerAd();
    // No frames run between the calls: hiding keeps the loaded banner, so showing it needs no new
    // load. RemoveAds, by contrast, takes the unit back to Idle.
    EXPECT_EQ(Sdk()->Screen().banners.size(), 1u);
    impl->RemoveAds();
    EXPECT_EQ(Sdk()->UnitState(ads::AdFormat::Banner, kBannerId), ads::AdUnitState::Idle);
    impl->ShowBannerAd();  // nothing requests it again
    Run(3);
    EXPECT_TRUE(Sdk()->Screen().banners.empty());
}

TEST_F(MoPubBasicTest, OnlyTheTwoPlacementsProceed) {
    Start();
    struct Case {
        std::string name;
        bool proceeds;
    };
    const Case cases[] = {{"startup", false}, {"menu", false}, {"", false},
                          {"LEVEL", true},    {"Phase", true}, {"level", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still through the loop. Without zeroed stamps the second accepted name
        // would come 0 s after the previous show and stop at the interval gate.
        ClockedImpl::NewProcess();
        ScopedLogCapture log;
        impl->ShowInterstitial(c.name, "");
        auto lines = GameLines(*log);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], Line("ShowInterstitial ad_unit_name=") + c.name);
        // Three lines are the call itself and the timing lines of the two gates; a refused name
        // stops after the first, before either gate.
        EXPECT_EQ(lines.size(), c.proceeds ? 3u : 1u);
        EXPECT_EQ(InterstitialShowing(), c.proceeds);
        if (InterstitialShowing()) CloseAndReload();
    }
}

TEST_F(MoPubBasicTest, FreshInstallWithDefaultTimes) {
    const int32_t t0 = 1000000;
    auto& ad = Start(t0);
    EXPECT_FALSE(PlayerPrefs::HasKey("shown_interstitial"));
    {
        ScopedLogCapture log;
        // The call comes in the same second as the session start and still passes, so the default
        // first-show wait holds nothing back. The last-show stamp of 0 lies far enough in the past
        // to pass the interval gate too.
        ad.ShowInterstitial("level", "");
        EXPECT_EQ(GameLines(*log),
                  (Lines{Line("ShowInterstitial ad_unit_name=level"), Timing(t0, "session_start_time", t0),
                         Timing(t0, "last_inter_show_time", 0)}));
    }
    Run(0.1);
    EXPECT_TRUE(InterstitialShowing());
    EXPECT_EQ(PlayerPrefs::GetInt("shown_interstitial", 0), 1);
    EXPECT_EQ(ClockedImpl::LastShow(), t0);
    CloseAndReload();

    ad.now = t0 + 10;  // inside the 15 s interval: stops after the second timing line
    {
        ScopedLogCapture log;
        ad.ShowInterstitial("level", "");
        EXPECT_EQ(GameLines(*log).size(), 3u);
        EXPECT_EQ(GameLines(*log).back(), Timing(t0 + 10, "last_inter_show_time", t0));
    }
    Run(0.1);
    EXPECT_FALSE(InterstitialShowing());
    EXPECT_TRUE(Sdk()->IsInterstitialReady(kInterstitialId));

    // The bound is inclusive: with the last show at 1000000, the call at 1000010 is refused and
    // the one at 1000015 passes.
    ad.now = t0 + 15;
    ad.ShowInterstitial("level", "");
    Run(0.1);
    EXPECT_TRUE(InterstitialShowing());
    EXPECT_EQ(ClockedImpl::LastShow(), t0 + 15);
}

TEST_F(MoPubBasicTest, FirstShowGateHoldsOnlyUntilTheFirstEverShow) {
    Configure({{FirebaseStat::RCKEY_NS_AD_INTERSTITIAL_FIRST_SHOW_SEC, 60}});
    const int32_t t0 = 2000000;
    auto& ad = Start(t0);
    // The gate opens at session start plus 60: 2000059 is refused after the session line, before
    // the interval gate is reached, and 2000060 passes.
    ad.now = t0 + 59;
    {
        ScopedLogCapture log;
        ad.ShowInterstitial("level", "");
        EXPECT_EQ(GameLines(*log),
                  (Lines{Line("ShowInterstitial ad_unit_name=level"), Timing(t0 + 59, "session_start_time", t0)}));
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("shown_interstitial"));
    ad.now = t0 + 60;
    ad.ShowInterstitial("level", "");
    Run(0.1);
    ASSERT_TRUE(InterstitialShowing());
    EXPECT_TRUE(PlayerPrefs::HasKey("shown_interstitial"));

    // A later run of the app on this device: the gate no longer applies.
    impl.reset();
    PlayerPrefs::Close();
    ClockedImpl::NewProcess();
    MakeSdk(QuickAds());
    // The session starts at the very second of the call, which the 60 s wait would refuse. Three
    // lines and a visible ad show that the stored shown_interstitial key, not elapsed time, lifts
    // the gate.
    auto& next = Start(t0 + 5000);
    ScopedLogCapture log;
    next.ShowInterstitial("phase", "");
    EXPECT_EQ(GameLines(*log).size(), 3u);
    Run(0.1);
    EXPECT_TRUE(InterstitialShowing());
}

TEST_F(MoPubBasicTest, NotReadyRequestsAndShowsNothing) {
    impl = std::make_unique<ClockedImpl>();
    impl->now = 3000000;
    impl->Init();
    Run(0.6);  // initialised; the interstitial is still loading
    ASSERT_FALSE(Sdk()->IsInterstitialReady(kInterstitialId));
    ScopedLogCapture log;
    // The call passes both gates, finds no ad and asks the SDK for one. The last-show stamp and
    // the stored key stay untouched, since a missed show must not start the interval or end the
    // first-show wait.
    impl->ShowInterstitial("level", "");
    EXPECT_TRUE(log->ContainsSubstring(std::string("[ads] RequestInterstitial ") + kInterstitialId));
    Run(0.1);
    EXPECT_FALSE(InterstitialShowing());
    EXPECT_EQ(ClockedImpl::LastShow(), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("shown_interstitial"));

    Run(2);  // loaded now; the next call shows it without waiting for the interval
    impl->now += 1;
    impl->ShowInterstitial("level", "");
    Run(0.1);
    EXPECT_TRUE(InterstitialShowing());
}

TEST_F(MoPubBasicTest, ClockMovedBackDelaysTheNextInterstitial) {
    const int32_t t0 = 4000000;
    auto& ad = Start(t0);
    ad.ShowInterstitial("level", "");
    Run(0.1);
    ASSERT_TRUE(InterstitialShowing());
    CloseAndReload();

    // The gate compares with the stored stamp, 4000000 + 15. At 3999915 the call is refused, and
    // the device clock has to climb back to 4000015, so the wait grows from 15 s to 115 s.
    ad.now = t0 - 100 + 15;  // the clock went back 100 s after the show
    ad.ShowInterstitial("level", "");
    Run(0.1);
    EXPECT_FALSE(InterstitialShowing());
    ad.now = t0 + 15;
    ad.ShowInterstitial("level", "");
    Run(0.1);
    EXPECT_TRUE(InterstitialShowing());
}

TEST_F(MoPubBasicTest, TimeSumsWrapAsThirtyTwoBitValues) {
    Configure({{FirebaseStat::RCKEY_NS_AD_INTERSTITIAL_FIRST_SHOW_SEC, 60}});
    // This is 2147483637. Adding 60 in 32 bits gives -2147483599, which the clock at 2147483642 is
    // already past.
    const int32_t nearEnd = INT32_MAX - 10;
    auto& ad = Start(nearEnd);
    // session_start_time + 60 wraps to a large negative value, so the gate
    // that would hold the first minute lets the call through.
    ad.now = nearEnd + 5;
    ScopedLogCapture log;
    ad.ShowInterstitial("level", "");
    EXPECT_EQ(GameLines(*log).size(), 3u);
    Run(0.1);
    ASSERT_TRUE(InterstitialShowing());
    EXPECT_EQ(ClockedImpl::LastShow(), nearEnd + 5);
    CloseAndReload();
    // last_inter_show_time + 15 wraps too: the interval gate passes at once.
    ad.ShowInterstitial("level", "");
    // The clock has not moved since the show at 2147483642, but 2147483642 + 15 becomes
    // -2147483639, so the call passes.
    Run(0.1);
    EXPECT_TRUE(InterstitialShowing());
}

TEST_F(MoPubBasicTest, TimestampIsTheDeviceClockInWholeSeconds) {
    struct Probe : AdsManagerImpl_MoPub_Basic {
        int32_t Now() { return GetCurrentTimestamp(); }
    } probe;
    auto expected =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Going through uint32_t keeps the low 32 bits of the count, to match a 32-bit stamp. The
    // tolerance of 2 s allows for the time between the two readings.
    EXPECT_NEAR(double(probe.Now()), double(int32_t(uint32_t(expected))), 2.0);
}

TEST_F(MoPubBasicTest, RewardedCycleWithListeners) {
    int before = 0, loaded = 0, rewarded = 0, failed = 0;
    impl = std::make_unique<ClockedImpl>();
    impl->setVideoRewardLoadedListener([&] { ++before; });  // lost: no request yet
    impl->Init();
    Run(4);
    ASSERT_TRUE(impl->IsRewardedAdReady());
    EXPECT_EQ(before, 0);

    impl->setVideoRewardLoadedListener([&] { ++before; });
    // A video is already loaded at this point, and setting a listener does not call it: loaded
    // stays at 0 until the next video arrives.
    impl->setVideoRewardLoadedListener([&] { ++loaded; });  // replaces the one before
    impl->setVideoRewardedListener([&] { ++rewarded; });
    impl->setVideoRewardFailedToLoadListener([&] { ++failed; });

    ScopedLogCapture log;
    impl->ShowRewardedAd("shop");
    Run(0.1);
    ASSERT_TRUE(Sdk()->Screen().rewardedVideo.has_value());
    impl->ShowRewardedAd("elsewhere");  // not ready while it plays: only its line
    // With the 0.1 s above, this passes the 5 s length of the video, so the reward is due. Its
    // event carries the location of the call that started the video, not that of the refused one.
    Run(5);
    EXPECT_EQ(rewarded, 1);
    EXPECT_TRUE(log->Contains("LogSimpleEvent ns_ad_earn_rewarded key=location, val=shop"));
    EXPECT_EQ(log->Count(Line("ShowRewardedAd")), 2);

    Sdk()->CloseRewardedVideo();  // closed: the next video is requested at once
    Run(3.5);
    // The capture began after the request made at start-up, so the one line counted here is the
    // request that follows closing. The listeners set earlier still apply to it, and 3.5 s cover
    // its 3 s load.
    EXPECT_EQ(log->Count(Line("RequestRewarded rewardedAdUnitId=") + kRewardedId), 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(rewarded, 1);
}

TEST_F(MoPubBasicTest, FailedVideoLoadIsReportedAndNotRetried) {
    auto s = QuickAds();
    // No video load is filled, including the one Start causes. That one fails before the listener
    // is set and is not counted.
    s.rewarded.fillRate = 0;
    MakeSdk(s);
    int failed = 0;
    Start();
    EXPECT_FALSE(impl->IsRewardedAdReady());
    impl->setVideoRewardFailedToLoadListener([&] { ++failed; });
    impl->RequestRewarded();
    // A load takes 3 s, so 10 s leave room for repeated attempts; a count of one means that none
    // followed.
    Run(10);
    EXPECT_EQ(failed, 1);

    ScopedLogCapture log;
    impl->ShowRewardedAd("shop");
    Run(0.1);
    EXPECT_EQ(GameLines(*log), Lines{Line("ShowRewardedAd")});
    EXPECT_FALSE(Sdk()->Screen().rewardedVideo.has_value());
}

}  // namespace
}  // namespace zv::adstest
