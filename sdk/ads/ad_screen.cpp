/*
 * Works out a banner's pixel rectangle: scales its size from points, limits it to the screen, then
 * places it by its position.
 */
#include "sdk/ads/ad_screen.h"

#include <algorithm>

namespace zv::ads {

PixelRect BannerRect(const BannerView& banner, float screenWidth, float screenHeight, float pixelsPerPoint) {
    float w = banner.size.screenWidth ? screenWidth : banner.size.width * pixelsPerPoint;
    float h = banner.size.height * pixelsPerPoint;
    // The limit must come before the offsets, which subtract the banner's size from the screen's:
    // 320 points at 4 pixels each make 1280, cut to 1080 on a 1080-wide screen, so left and right
    // are both 0. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    w = std::clamp(w, 0.0f, std::max(screenWidth, 0.0f));
    h = std::clamp(h, 0.0f, std::max(screenHeight, 0.0f));

    float left = 0, centreX = (screenWidth - w) / 2, right = screenWidth - w;
    float top = 0, centreY = (screenHeight - h) / 2, bottom = screenHeight - h;
    switch (banner.position) {
        case BannerPosition::TopLeft:
            return {left, top, w, h};
        case BannerPosition::TopCenter:
            return {centreX, top, w, h};
        case BannerPosition::TopRight:
            return {right, top, w, h};
        case BannerPosition::Centered:
            return {centreX, centreY, w, h};
        case BannerPosition::BottomLeft:
            return {left, bottom, w, h};
        case BannerPosition::BottomCenter:
            return {centreX, bottom, w, h};
        case BannerPosition::BottomRight:
            return {right, bottom, w, h};
    }
    return {centreX, bottom, w, h};
}

}  // namespace zv::ads
