#pragma once
// The ad implementation that shows adverts through the ad-mediation SDK:
// it initialises the SDK, requests banner, interstitial and rewarded video
// once the SDK is ready, paces interstitials by the device clock, runs the
// rewarded-video cycle with three callback lists for the game, and turns
// the SDK's events into analytics events and click counts.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/mediation_sdk.h"
#include "services/i_ads_manager_impl.h"

namespace zv {

class AdsManagerImpl_MoPub_Basic : public IAdsManagerImpl {
public:
    AdsManagerImpl_MoPub_Basic();
    ~AdsManagerImpl_MoPub_Basic() override;
    AdsManagerImpl_MoPub_Basic(const AdsManagerImpl_MoPub_Basic&) = delete;
    AdsManagerImpl_MoPub_Basic& operator=(const AdsManagerImpl_MoPub_Basic&) = delete;

    void Init() override;
    void RemoveAds() override;
    void ShowBannerAd() override;
    void HideBannerAd() override;
    void RemoveBanner() override;
    void ShowInterstitial(const std::string& ad_unit_name, const std::string& location) override;
    void RequestRewarded() override;
    bool IsRewardedAdReady() override;
    void ShowRewardedAd(const std::string& location) override;
    void setVideoRewardedListener(AdCall call) override;
    void setVideoRewardLoadedListener(AdCall call) override;
    void setVideoRewardFailedToLoadListener(AdCall call) override;

protected:
    // Callbacks run in the order added.
    using CallbackList = std::vector<AdCall>;

    void RequestBanner();
    void RequestInterstitial(const std::string& _interstitialAdUnits);
    // Whole seconds since 1970 UTC by the device clock, as a 32-bit value.
    virtual int32_t GetCurrentTimestamp();

    std::string TAG = "AdsManagerImpl_MoPub_Basic";
    static inline int32_t session_start_time = 0;
    static inline int32_t last_inter_show_time = 0;
    // Empty until the first RequestRewarded creates them.
    std::optional<CallbackList> videoRewarded;
    std::optional<CallbackList> videoRewardLoaded;
    std::optional<CallbackList> videoRewardFailToLoad;
    std::string currentRewardedLocation;

private:
    void initBanner();
    void InitIterstitial();
    void InitRewardVideo();
    void OnSdkInitializedEvent(const std::string& adUnitId);

    void OnAdLoadedEvent(const std::string& adUnitId, float height);
    void OnAdFailedEvent(const std::string& adUnitId, const std::string& error);
    void OnAdClickedEvent(const std::string& adUnitId);
    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const std::string& error);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
    void OnInterstitialClickedEvent(const std::string& adUnitId);
    void OnInterstitialShownEvent(const std::string& adUnitId);
    void OnRewardedVideoLoadedEvent(const std::string& adUnitId);
    void OnRewardedVideoFailedEvent(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoExpiredEvent(const std::string& adUnitId);
    void OnRewardedVideoShownEvent(const std::string& adUnitId);
    void OnRewardedVideoClickedEvent(const std::string& adUnitId);
    void OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId, const std::string& label, float amount);
    void OnRewardedVideoClosedEvent(const std::string& adUnitId);
    void OnRewardedVideoLeavingApplicationEvent(const std::string& adUnitId);

    // The one id of each list; empty before Init.
    std::string BannerUnit() const;
    std::string InterstitialUnit() const;
    std::string RewardedUnit() const;
    // Subscribes a member handler and keeps the subscription for teardown.
    template <class... Args, class Handler>
    void Subscribe(ads::AdEvent<Args...> ads::MediationEvents::*event, Handler handler);

    std::vector<std::string> _bannerAdUnits;
    std::vector<std::string> _interstitialAdUnits;
    std::vector<std::string> _rewardedVideoAdUnits;

    std::shared_ptr<ads::MediationSdk> sdk;
    std::vector<std::function<void()>> unsubscribers;
};

}  // namespace zv
