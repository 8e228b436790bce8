#pragma once
// The ad facade: the one entry point for banner, interstitial and rewarded
// adverts. It chooses its implementation in Init from remote configuration,
// forwards every operation to it, and refuses interstitials (and hides the
// banner) once the player has clicked adverts too often in this run.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "services/i_ads_manager_impl.h"

namespace zv {

class AdsManager : public Component {
public:
    // Interstitial placements: which moment of the game asks for one.
    static inline const std::string INTERSTITIAL_ADUNIT_NAME_LEVEL = "level";
    static inline const std::string INTERSTITIAL_ADUNIT_NAME_PHASE = "phase";
    static inline const std::string INTERSTITIAL_ADUNIT_NAME_STARTUP = "startup";

    // The facade found in the loaded scenes, cached until it is destroyed.
    static AdsManager* Instance();

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    void Init();
    static std::string getAdUnitId(const std::string& key, const std::string& default_value);
    void addClickCount();

    void ShowInterstitial(const std::string& ad_unit_name);
    void ShowInterstitial(const std::string& ad_unit_name, const std::string& location);
    void RemoveAds();
    void ShowBannerAd();
    void HideBannerAd();
    void RemoveBanner();
    void RequestRewarded();
    bool IsRewardedAdReady();
    void ShowRewardedAd(const std::string& location);
    void setVideoRewardedListener(AdCall call);
    void setVideoRewardLoadedListener(AdCall call);
    void setVideoRewardFailedToLoadListener(AdCall call);

    // For inspection: the chosen implementation (none before Init) and the
    // clicks counted so far.
    IAdsManagerImpl* Impl() const { return adManagerImpl.get(); }
    int32_t ClickCount() const { return clickCount; }

private:
    std::unique_ptr<IAdsManagerImpl> adManagerImpl;
    int32_t clickCount = 0;
};

// Registers the type by name for scene files (services/register_types.cpp calls it).
void RegisterAdsManagerType();

}  // namespace zv
