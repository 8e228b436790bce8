#pragma once
// The ad SDK serving quick test adverts on a clock the test moves: started,
// with a banner unit "banner", an interstitial "inter" and a rewarded video
// "video" prepared. Adverts load 0.1 s after their request and always fill.

#include <memory>
#include <utility>

#include "engine/base/main_thread_queue.h"
#include "sdk/ads/mediation_sdk.h"

namespace zv::test {

inline std::shared_ptr<ads::MediationSdk> StartTestAdverts(ads::MediationSdk::Clock clock,
                                                           double interstitialCloseDelay,
                                                           double rewardedVideoSeconds = 10) {
    MainThreadQueue::Clear();
    ads::TestAdSettings s;
    s.initSeconds = 0.1;
    s.banner = {0.1, 1};
    s.interstitial = {0.1, 1};
    s.rewarded = {0.1, 1};
    s.interstitialCloseDelaySeconds = interstitialCloseDelay;
    s.rewardedVideoSeconds = rewardedVideoSeconds;
    ads::MediationSdk::ResetShared({std::move(clock), s});
    auto sdk = ads::MediationSdk::Shared();
    ads::SdkConfiguration config;
    config.adUnitId = "banner";
    config.logLevel = ads::SdkLogLevel::None;
    sdk->InitializeSdk(config);
    sdk->PrepareAdUnits(ads::AdFormat::Banner, {"banner"});
    sdk->PrepareAdUnits(ads::AdFormat::Interstitial, {"inter"});
    sdk->PrepareAdUnits(ads::AdFormat::RewardedVideo, {"video"});
    return sdk;
}

// Lets the SDK go and drops what it still had queued for the main thread.
inline void StopTestAdverts(std::shared_ptr<ads::MediationSdk>& sdk) {
    sdk.reset();
    ads::MediationSdk::ResetShared();
    MainThreadQueue::Clear();
}

}  // namespace zv::test
