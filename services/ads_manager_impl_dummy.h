#pragma once
// The ad implementation that shows nothing: chosen when the remote setting
// does not name the mediation implementation. Installed callbacks are never
// invoked.

#include <string>

#include "services/i_ads_manager_impl.h"

namespace zv {

class AdsManagerImpl_Dummy : public IAdsManagerImpl {
public:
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

    bool GetAdFree();
    void SetAdFree(bool isAdFree);

protected:
    std::string TAG = "AdsManagerImpl_Dummy";
};

}  // namespace zv
