// The ad facade: lookup, implementation choice, ad unit ids and click
// protection.

#include "services/ads_manager.h"

#include "services/ads_manager_impl_dummy.h"
#include "services/ads_manager_impl_mo_pub_basic.h"
#include "tests/services_ads/ads_test_support.h"

namespace zv::adstest {
namespace {

class AdsManagerTest : public AdsTest {
protected:
    // Init with the mediation implementation, then let the SDK load
    // everything.
    void InitLoaded() {
        ads->Init();
        Run(4);
        ASSERT_EQ(Sdk()->Screen().banners.size(), 1u);
        ASSERT_TRUE(Sdk()->IsInterstitialReady(kInterstitialId));
    }
    bool BannerVisible() { return !Sdk()->Screen().banners.empty(); }
};

// The facade sits on the object that the set-up named Services, and renames it. Destroying that
// object also ends the ads pointer, so the test goes on with second.
TEST_F(AdsManagerTest, CreationRenamesAndKeepsTheObjectButDoesNotFillTheCache) {
    EXPECT_EQ(ads->gameObject().name, "AdsManager");
    EXPECT_TRUE(ads->gameObject().survivesSceneChange());
    EXPECT_EQ(AdsManager::Instance(), ads);

    engine.DestroyImmediate(&ads->gameObject());
    EXPECT_EQ(AdsManager::Instance(), nullptr);  // a destroyed facade counts as none
    GameObject* again = engine.CreateObject("Other");
    AdsManager* second = again->AddComponent<AdsManager>();
    EXPECT_EQ(AdsManager::Instance(), second);
}

TEST_F(AdsManagerTest, ImplementationChoiceIsExactAndCaseSensitive) {
    struct Case {
        std::string value;
        bool mediation;
    };
    // The exact text mopub_basic selects the mediation implementation; other capitals, a trailing
    // blank or an empty value select the dummy.
    const Case cases[] = {
        {"mopub_basic", true}, {"MOPUB_BASIC", false}, {"Mopub_basic", false}, {"mopub_basic ", false},
        {"", false},           {"dummy", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.value + "'");
        Configure({{FirebaseStat::RCKEY_NS_AD_ADMANAGER_IMPL, c.value}});
        // Init keeps the first implementation it picks, so each value needs a facade of its own.
        // The new SDK at the end of the pass drops what a mediation case initialised.
        GameObject* go = engine.CreateObject("Facade");
        AdsManager* facade = go->AddComponent<AdsManager>();
        ScopedLogCapture log;
        facade->Init();
        EXPECT_EQ(GameLines(*log).at(0), "AdsManager.Init() FirebaseStat.RCKEY_NS_AD_ADMANAGER_IMPL=" + c.value);
        EXPECT_EQ(dynamic_cast<AdsManagerImpl_MoPub_Basic*>(facade->Impl()) != nullptr, c.mediation);
        EXPECT_EQ(dynamic_cast<AdsManagerImpl_Dummy*>(facade->Impl()) != nullptr, !c.mediation);
        engine.DestroyImmediate(go);
        MakeSdk(QuickAds());
    }
}

TEST_F(AdsManagerTest, SecondInitKeepsTheFirstImplementation) {
    ads->Init();
    IAdsManagerImpl* first = ads->Impl();
    ScopedLogCapture log;
    ads->Init();
    EXPECT_EQ(ads->Impl(), first);
    EXPECT_TRUE(log->ContainsSubstring("AdsManager.Init() called again"));
}

TEST_F(AdsManagerTest, AdUnitIdReplacesOnlyAMissingValue) {
    Configure({{"ns_test_empty", std::string("")}, {"ns_test_set", std::string("abc")}});
    // An empty string counts as a set value and is returned as it is; the fallback stands in just
    // for a key with no value at all.
    EXPECT_EQ(AdsManager::getAdUnitId("ns_test_empty", "fallback"), "");
    EXPECT_EQ(AdsManager::getAdUnitId("ns_test_set", "fallback"), "abc");
    EXPECT_EQ(AdsManager::getAdUnitId("ns_test_missing", "fallback"), "fallback");
    // The registered defaults take this id from the build settings made in the set-up, so the
    // fallback is not used.
    EXPECT_EQ(AdsManager::getAdUnitId(FirebaseStat::RCKEY_NS_AD_BANNER_ID, "fallback"), kBannerId);
}

TEST_F(AdsManagerTest, DummyShowsNothingAndNeverCallsBack) {
    Configure({{FirebaseStat::RCKEY_NS_AD_ADMANAGER_IMPL, std::string("none")}});
    ads->Init();
    int calls = 0;
    ads->RequestRewarded();
    ads->setVideoRewardedListener([&] { ++calls; });
    ads->setVideoRewardLoadedListener([&] { ++calls; });
    ads->setVideoRewardFailedToLoadListener([&] { ++calls; });
    ads->RequestRewarded();
    ads->ShowInterstitial(AdsManager::INTERSTITIAL_ADUNIT_NAME_LEVEL);
    ads->ShowBannerAd();
    ads->ShowRewardedAd("shop");
    Run(10);
    EXPECT_FALSE(ads->IsRewardedAdReady());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Sdk()->IsSdkInitialized());
    EXPECT_TRUE(Sdk()->Screen().banners.empty());
    auto* dummy = dynamic_cast<AdsManagerImpl_Dummy*>(ads->Impl());
    ASSERT_NE(dummy, nullptr);
    EXPECT_TRUE(dummy->GetAdFree());
    // The dummy ignores the setter and still reports ad-free after being told false.
    dummy->SetAdFree(false);
    EXPECT_TRUE(dummy->GetAdFree());
}

TEST_F(AdsManagerTest, OperationsBeforeInitDoNothing) {
    ScopedLogCapture log;
    ads->ShowInterstitial(AdsManager::INTERSTITIAL_ADUNIT_NAME_LEVEL);
    ads->ShowBannerAd();
    ads->RequestRewarded();
    EXPECT_FALSE(ads->IsRewardedAdReady());
    EXPECT_TRUE(GameLines(*log).empty());
}

// Clicks on the banner, through the SDK, count towards the limit.
TEST_F(AdsManagerTest, ClickProtectionHidesTheBannerAndRefusesInterstitials) {
    struct Case {
        int limit;
        int firstHidingClick;  // the click that first hides the banner
    };
    // Protection holds once the count has reached the limit. With 5, clicks 1 to 4 leave the
    // banner and click 5 hides it. With 0 or -3 a count of 0 is already enough to refuse
    // interstitials, but the banner is hidden in response to a click, so it goes at the first one.
    const Case cases[] = {{5, 5}, {1, 1}, {0, 1}, {-3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        Configure({{FirebaseStat::RCKEY_NS_AD_CLICK_PROTECT_COUNT, c.limit}});
        GameObject* go = engine.CreateObject("Facade");
        // The facade from the set-up has to go so that Instance() finds the new one, which starts
        // with a click count of 0.
        engine.DestroyImmediate(&ads->gameObject());
        ads = go->AddComponent<AdsManager>();
        MakeSdk(QuickAds());
        ASSERT_EQ(AdsManager::Instance(), ads);
        InitLoaded();

        if (c.limit <= 0) {
            // Refused from the very first request, before any click.
            ScopedLogCapture log;
            ads->ShowInterstitial(AdsManager::INTERSTITIAL_ADUNIT_NAME_LEVEL);
            EXPECT_EQ(GameLines(*log), Lines{"ShowInterstitial clickCount=0"});
        }
        for (int click = 1; click <= 6; ++click) {
            Sdk()->ShowBanner(kBannerId, true);  // so that it can be clicked again
            Sdk()->ClickBanner(kBannerId);
            Run(0.05);
            EXPECT_EQ(ads->ClickCount(), click);
            // A click past the limit hides the banner again: with a limit of 5 it is shown anew
            // before click 6 and gone after it.
            EXPECT_EQ(BannerVisible(), click < c.firstHidingClick) << "after click " << click;
        }
        ScopedLogCapture log;
        ads->ShowInterstitial(AdsManager::INTERSTITIAL_ADUNIT_NAME_PHASE, "somewhere");
        // The facade's own line is the only one, so the call did not reach the implementation, and
        // the loaded ad is still there afterwards.
        EXPECT_EQ(GameLines(*log), Lines{"ShowInterstitial clickCount=6"});
        EXPECT_TRUE(Sdk()->IsInterstitialReady(kInterstitialId));
    }
}

TEST_F(AdsManagerTest, BelowTheLimitInterstitialsAreForwardedWithAnEmptyLocation) {
    InitLoaded();
    // The default limit is 5, so a count of 4 is the last that lets an interstitial through.
    for (int i = 0; i < 4; ++i) ads->addClickCount();
    EXPECT_TRUE(BannerVisible());  // four clicks change nothing visible
    ScopedLogCapture log;
    ads->ShowInterstitial(AdsManager::INTERSTITIAL_ADUNIT_NAME_LEVEL);
    // The first line already comes from the implementation; a refusal would have put the facade's
    // clickCount line here.
    EXPECT_EQ(GameLines(*log).at(0), "AdsManagerImpl_MoPub_Basic.ShowInterstitial ad_unit_name=level");
    Run(0.1);
    EXPECT_TRUE(Sdk()->Screen().interstitial.has_value());
    ads->addClickCount();
    EXPECT_FALSE(BannerVisible());  // the fifth hides the banner
}

TEST_F(AdsManagerTest, RewardedVideosAndTheBannerAreNotLimited) {
    Configure({{FirebaseStat::RCKEY_NS_AD_CLICK_PROTECT_COUNT, 0}});
    InitLoaded();
    ads->addClickCount();
    EXPECT_FALSE(BannerVisible());
    // With limit 0 and one click the protection is in force. It refuses interstitials and hides
    // the banner at a click, but it does not stop a later ShowBannerAd or a rewarded video.
    ads->ShowBannerAd();
    EXPECT_TRUE(BannerVisible());
    ASSERT_TRUE(ads->IsRewardedAdReady());
    ads->ShowRewardedAd("shop");
    Run(0.1);
    EXPECT_TRUE(Sdk()->Screen().rewardedVideo.has_value());
}

TEST_F(AdsManagerTest, BackgroundClosesAShowingInterstitial) {
    InitLoaded();
    ads->ShowInterstitial(AdsManager::INTERSTITIAL_ADUNIT_NAME_LEVEL);
    Run(0.1);
    ASSERT_TRUE(Sdk()->Screen().interstitial.has_value());
    // Just 0.1 s has passed, less than the 1 s close delay, and no frame is run before the check:
    // the pause closes the ad at once, without waiting for that delay.
    engine.SetApplicationPaused(true);
    EXPECT_FALSE(Sdk()->Screen().interstitial.has_value());
    engine.SetApplicationPaused(false);
    Run(3);  // dismissed, so the next one is requested and loads
    EXPECT_TRUE(Sdk()->IsInterstitialReady(kInterstitialId));
}

}  // namespace
}  // namespace zv::adstest
