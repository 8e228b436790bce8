/*
 * Puts one scene component between the game and the ad implementation. Init picks the
 * implementation from a remote setting, and the other operations pass through to it, doing nothing
 * while there is none. Clicks come back the other way: the implementation reports them to
 * addClickCount, and the count is compared with a remote limit that blocks further interstitials
 * and hides the banner. Init should therefore run once the remote values it depends on can be
 * read.
 */
#include "services/ads_manager.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/core/component_instance.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "sdk/ads/mediation_sdk.h"
#include "services/ads_manager_impl_dummy.h"
#include "services/ads_manager_impl_mo_pub_basic.h"
#include "services/firebase_stat.h"

namespace zv {

void RegisterAdsManagerType() {
    RegisterType<AdsManager>("AdsManager", [](TypeBuilder<AdsManager>& t) {
        using Self = AdsManager;
        // The cast in this chain selects the one-argument ShowInterstitial; the bare name would be
        // ambiguous between the two overloads.
        t.Method("Init", &Self::Init)
            .Method("addClickCount", &Self::addClickCount)
            .Method("ShowInterstitial", static_cast<void (Self::*)(const std::string&)>(&Self::ShowInterstitial))
            .Method("RemoveAds", &Self::RemoveAds)
            .Method("ShowBannerAd", &Self::ShowBannerAd)
            .Method("HideBannerAd", &Self::HideBannerAd)
            .Method("RemoveBanner", &Self::RemoveBanner)
            .Method("RequestRewarded", &Self::RequestRewarded)
            .Method("ShowRewardedAd", &Self::ShowRewardedAd);
    });
}

AdsManager* AdsManager::Instance() {
    static ComponentInstance<AdsManager> instance;
    return instance.Get();
}

// Keeps the object across scene loads, and with it the chosen implementation and the click count.
void AdsManager::Awake() {
    gameObject().name = "AdsManager";
    gameObject().DontDestroyOnLoad();
    // The SDK times its test adverts by the engine's unscaled clock, so a
    // headless run sees the same advert timings every time.
    ads::MediationSdk::Shared()->SetClock([] { return double(Time::unscaledTime()); });
}

// A full-screen advert ends when the app goes to the background.
void AdsManager::OnApplicationPause(bool paused) { ads::MediationSdk::Shared()->OnApplicationPause(paused); }

void AdsManager::Init() {
    if (adManagerImpl) {
        // A second implementation would find the SDK already initialised and
        // never hear from it; the first one stays.
        Debug::LogWarning("AdsManager.Init() called again; keeping the ad implementation already chosen");
        return;
    }
    Debug::Log("AdsManager.Init() FirebaseStat.RCKEY_NS_AD_ADMANAGER_IMPL=" +
               FirebaseStat::GetValueStr(FirebaseStat::RCKEY_NS_AD_ADMANAGER_IMPL));
    // The match is exact and case-sensitive: "MoPub_Basic" would select the dummy. The choice
    // holds for the life of this component, since a later Init returns early.
    if (FirebaseStat::GetValueStr(FirebaseStat::RCKEY_NS_AD_ADMANAGER_IMPL) == "mopub_basic") {
        adManagerImpl = std::make_unique<AdsManagerImpl_MoPub_Basic>();
    } else {
        adManagerImpl = std::make_unique<AdsManagerImpl_Dummy>();
    }
    // The pointer is stored before this call, so anything that reaches the facade during the
    // implementation's Init already finds it in place.
    adManagerImpl->Init();
}

// Falls back only when the optional is empty; text that is present is returned unchecked.
std::string AdsManager::getAdUnitId(const std::string& key, const std::string& default_value) {
    std::optional<std::string> value = FirebaseStat::GetValueStrIfAny(key);
    return value ? *value : default_value;
}

// With a limit of 3, the third click hides the banner, and so does each click after it. The limit
// is read anew every time, so a changed remote value takes effect at the next click.
void AdsManager::addClickCount() {
    clickCount++;
    if (clickCount >= FirebaseStat::GetValueInt(FirebaseStat::RCKEY_NS_AD_CLICK_PROTECT_COUNT)) HideBannerAd();
}

void AdsManager::ShowInterstitial(const std::string& ad_unit_name) { ShowInterstitial(ad_unit_name, ""); }

void AdsManager::ShowInterstitial(const std::string& ad_unit_name, const std::string& location) {
    // Uses the same limit as addClickCount: with 3, counts 0 to 2 pass and 3 is refused. A limit
    // of 0 refuses interstitials from the start, before any click.
    if (clickCount < FirebaseStat::GetValueInt(FirebaseStat::RCKEY_NS_AD_CLICK_PROTECT_COUNT)) {
        if (adManagerImpl) adManagerImpl->ShowInterstitial(ad_unit_name, location);
    } else {
        Debug::Log("ShowInterstitial clickCount=" + std::to_string(clickCount));
    }
}

void AdsManager::RemoveAds() {
    if (adManagerImpl) adManagerImpl->RemoveAds();
}
void AdsManager::ShowBannerAd() {
    if (adManagerImpl) adManagerImpl->ShowBannerAd();
}
void AdsManager::HideBannerAd() {
    if (adManagerImpl) adManagerImpl->HideBannerAd();
}
void AdsManager::RemoveBanner() {
    if (adManagerImpl) adManagerImpl->RemoveBanner();
}
void AdsManager::RequestRewarded() {
    if (adManagerImpl) adManagerImpl->RequestRewarded();
}
bool AdsManager::IsRewardedAdReady() { return adManagerImpl && adManagerImpl->IsRewardedAdReady(); }
void AdsManager::ShowRewardedAd(const std::string& location) {
    if (adManagerImpl) adManagerImpl->ShowRewardedAd(location);
}
// Before Init the callback is discarded, not kept for the implementation chosen later; the two
// setters below behave alike.
void AdsManager::setVideoRewardedListener(AdCall call) {
    if (adManagerImpl) adManagerImpl->setVideoRewardedListener(std::move(call));
}
void AdsManager::setVideoRewardLoadedListener(AdCall call) {
    if (adManagerImpl) adManagerImpl->setVideoRewardLoadedListener(std::move(call));
}
void AdsManager::setVideoRewardFailedToLoadListener(AdCall call) {
    if (adManagerImpl) adManagerImpl->setVideoRewardFailedToLoadListener(std::move(call));
}

}  // namespace zv
