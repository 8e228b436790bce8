#pragma once
// The events the mediation SDK raises. The first argument is always the ad
// unit id. Every event is delivered on the main thread, one per queue item.

#include <string>

#include "sdk/ads/ad_event.h"

namespace zv::ads {

struct MediationEvents {
    AdEvent<std::string> SdkInitialized;

    AdEvent<std::string, float> BannerLoaded;        // banner height in points
    AdEvent<std::string, std::string> BannerFailed;  // error text
    AdEvent<std::string> BannerClicked;

    AdEvent<std::string> InterstitialLoaded;
    AdEvent<std::string, std::string> InterstitialFailed;
    AdEvent<std::string> InterstitialDismissed;
    AdEvent<std::string> InterstitialClicked;
    AdEvent<std::string> InterstitialShown;

    AdEvent<std::string> RewardedVideoLoaded;
    AdEvent<std::string, std::string> RewardedVideoFailed;
    AdEvent<std::string> RewardedVideoExpired;
    AdEvent<std::string> RewardedVideoShown;
    AdEvent<std::string> RewardedVideoClicked;
    AdEvent<std::string, std::string> RewardedVideoFailedToPlay;
    AdEvent<std::string, std::string, float> RewardedVideoReceivedReward;  // label, amount
    AdEvent<std::string> RewardedVideoClosed;
    AdEvent<std::string> RewardedVideoLeavingApplication;
};

}  // namespace zv::ads
