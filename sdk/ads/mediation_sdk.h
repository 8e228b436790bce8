#pragma once
// The ad-mediation SDK: initialisation with the mediated networks, banner,
// interstitial and rewarded-video units, and their events.
//
// No ad network is reachable from this build, so every request is served by
// test adverts whose load time and fill rate come from the build settings
// (TestAdSettings). Events are posted to the main-thread queue, one event per
// item, and raised when the engine drains it; timed steps (loads ending,
// the video countdown, expiry) run from a pump item that the SDK keeps on
// the same queue while anything is pending. Call everything on the main
// thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/ad_screen.h"
#include "sdk/ads/ad_types.h"
#include "sdk/ads/mediation_events.h"
#include "sdk/ads/test_ad_settings.h"

namespace zv::ads {

class MediationSdk {
public:
    // Seconds from any origin; must not go backwards.
    using Clock = std::function<double()>;

    struct Options {
        Clock clock;                            // empty: the system's steady clock
        std::optional<TestAdSettings> testAds;  // empty: from the build settings
    };

    MediationSdk();
    explicit MediationSdk(Options options);
    ~MediationSdk();
    MediationSdk(const MediationSdk&) = delete;
    MediationSdk& operator=(const MediationSdk&) = delete;

    // The process-wide SDK, created on first use. ResetShared replaces it;
    // holders of the old one keep it, but its queued events are dropped
    // once the last holder lets go.
    static std::shared_ptr<MediationSdk> Shared();
    static void ResetShared(Options options = {});

    // Replaces the clock, e.g. with the engine's unscaled time so that
    // headless runs see the same advert timings every time. Set it before the
    // first request: due times already taken are read on the new clock.
    void SetClock(Clock clock);

    MediationEvents& Events();

    void InitializeSdk(const SdkConfiguration& configuration);
    bool IsSdkInitialized() const;
    void EnableLocationSupport(bool enabled);
    bool LocationSupportEnabled() const;
    // Requests are accepted only for prepared units.
    void PrepareAdUnits(AdFormat format, const std::vector<std::string>& adUnitIds);

    // The banner appears at the position once loaded, unless hidden.
    void RequestBanner(const std::string& adUnitId, BannerPosition position, MaxAdSize maxSize,
                       const std::string& keywords = "", const std::string& userDataKeywords = "");
    void ShowBanner(const std::string& adUnitId, bool show);
    void DestroyBanner(const std::string& adUnitId);

    bool IsInterstitialReady(const std::string& adUnitId) const;
    void RequestInterstitial(const std::string& adUnitId, const std::string& keywords = "",
                             const std::string& userDataKeywords = "");
    void ShowInterstitial(const std::string& adUnitId);

    void RequestRewardedVideo(const std::string& adUnitId, const RewardedVideoRequest& request = {});
    bool HasRewardedVideo(const std::string& adUnitId) const;
    void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData = "");

    // What is on screen now, for the engine to draw.
    AdScreen Screen() const;

    // What the player does to the test adverts on screen.
    void ClickBanner(const std::string& adUnitId);
    void ClickInterstitial();
    void CloseInterstitial();
    void ClickRewardedVideo();
    void CloseRewardedVideo();
    // Going to the background ends a full-screen advert with its dismissed
    // or closed event; a video closed that way earns no reward.
    void OnApplicationPause(bool paused);

    AdUnitState UnitState(AdFormat format, const std::string& adUnitId) const;

    // Runs the timed steps that are due. The pump item does this every
    // frame while anything is pending; every operation does it first.
    void Update();

private:
    struct Core;
    std::shared_ptr<Core> core;
};

}  // namespace zv::ads
