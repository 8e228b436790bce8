#pragma once
// What the test adverts put on screen, as plain data for the engine to draw,
// and where a banner lands on a screen of a given size.

#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/ad_types.h"

namespace zv::ads {

struct BannerView {
    std::string adUnitId;
    BannerPosition position = BannerPosition::BottomCenter;
    MaxAdSize size;
    std::string label = kTestAdLabel;
};

// Full screen; the close control appears once closeAvailable is true.
struct InterstitialView {
    std::string adUnitId;
    bool closeAvailable = false;
    double secondsUntilClose = 0;
    std::string label = kTestAdLabel;
};

// Full screen with a countdown; the reward is granted when it reaches 0,
// and only then can the video be closed.
struct RewardedVideoView {
    std::string adUnitId;
    double secondsLeft = 0;
    bool rewardGranted = false;
    bool closeAvailable = false;
    std::string label = kTestAdLabel;
};

struct AdScreen {
    std::vector<BannerView> banners;  // visible, loaded banners
    std::optional<InterstitialView> interstitial;
    std::optional<RewardedVideoView> rewardedVideo;

    bool FullScreenShowing() const { return interstitial.has_value() || rewardedVideo.has_value(); }
};

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;  // y grows downwards from the top edge
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The banner's rectangle in pixels, for a screen of the given size and a
// scale of pixels per point. A banner never gets wider or taller than the
// screen.
PixelRect BannerRect(const BannerView& banner, float screenWidth, float screenHeight, float pixelsPerPoint);

}  // namespace zv::ads
