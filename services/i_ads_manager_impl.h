#pragma once
// What every ad implementation offers the facade, in slot order.

#include <functional>
#include <string>

namespace zv {

// A parameterless callback without a result.
using AdCall = std::function<void()>;

class IAdsManagerImpl {
public:
    virtual ~IAdsManagerImpl() = default;

    virtual void Init() = 0;
    virtual void RemoveAds() = 0;
    virtual void ShowBannerAd() = 0;
    virtual void HideBannerAd() = 0;
    virtual void RemoveBanner() = 0;
    virtual void ShowInterstitial(const std::string& ad_unit_name, const std::string& location) = 0;
    virtual void RequestRewarded() = 0;
    virtual bool IsRewardedAdReady() = 0;
    virtual void ShowRewardedAd(const std::string& location) = 0;
    virtual void setVideoRewardedListener(AdCall call) = 0;
    virtual void setVideoRewardLoadedListener(AdCall call) = 0;
    virtual void setVideoRewardFailedToLoadListener(AdCall call) = 0;
};

}  // namespace zv
