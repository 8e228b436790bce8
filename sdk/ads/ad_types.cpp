/*
 * Turns the SDK's enum values into short readable words for log lines and error texts. Each
 * function returns a string literal, so callers have nothing to free. The switches list every
 * enumerator and have no default; a value outside the enum, such as one made by a cast, drops out
 * of the switch and gives a question mark.
 */
#include "sdk/ads/ad_types.h"

namespace zv::ads {

// The result also reaches event handlers: RequestBlocker builds "ad unit not prepared as banner"
// from it, and BeginLoad passes that text to the failed event.
const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::RewardedVideo:
            return "rewarded video";
    }
    return "?";
}

const char* AdUnitStateName(AdUnitState state) {
    switch (state) {
        case AdUnitState::Idle:
            return "idle";
        case AdUnitState::Loading:
            return "loading";
        case AdUnitState::Ready:
            return "ready";
        case AdUnitState::Showing:
            return "showing";
    }
    return "?";
}

const char* BannerPositionName(BannerPosition position) {
    switch (position) {
        case BannerPosition::TopLeft:
            return "top left";
        case BannerPosition::TopCenter:
            return "top centre";
        case BannerPosition::TopRight:
            return "top right";
        case BannerPosition::Centered:
            return "centre";
        case BannerPosition::BottomLeft:
            return "bottom left";
        case BannerPosition::BottomCenter:
            return "bottom centre";
        case BannerPosition::BottomRight:
            return "bottom right";
    }
    return "?";
}

const char* MediatedNetworkName(MediatedNetwork network) {
    switch (network) {
        case MediatedNetwork::Facebook:
            return "Facebook";
        case MediatedNetwork::AdMob:
            return "AdMob";
        case MediatedNetwork::EngineVendor:
            return "EngineVendor";
        case MediatedNetwork::IronSource:
            return "ironSource";
        case MediatedNetwork::AppLovin:
            return "AppLovin";
    }
    return "?";
}

}  // namespace zv::ads
