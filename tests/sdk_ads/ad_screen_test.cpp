/*
 * Checks how a banner's position and its size in points become a pixel rectangle on the screen,
 * then the hit test on such a rectangle. Both are plain value computations, so no clock or event
 * queue is involved.
 */
#include "sdk/ads/ad_screen.h"

#include <gtest/gtest.h>

namespace zv::ads {
namespace {

struct RectCase {
    BannerPosition position;
    MaxAdSize size;
    PixelRect expected;
};

// Sizes are scaled first and placed afterwards. BottomCenter with 320 x 50 gives 320 * 1.5 = 480
// wide and 50 * 1.5 = 75 high, so x = (540 - 480) / 2 = 30 and y = 960 - 75 = 885.
TEST(BannerRect, PlacesTheBannerOnAScreen) {
    // 540 x 960 pixels at 1.5 pixels per point.
    const RectCase cases[] = {
        {BannerPosition::BottomCenter, MaxAdSize::Fixed(320, 50), {30, 885, 480, 75}},
        {BannerPosition::TopCenter, MaxAdSize::Fixed(320, 50), {30, 0, 480, 75}},
        {BannerPosition::BottomCenter, MaxAdSize::ScreenWide(50), {0, 885, 540, 75}},
        {BannerPosition::TopCenter, MaxAdSize::ScreenWide(50), {0, 0, 540, 75}},
        {BannerPosition::TopLeft, MaxAdSize::Fixed(100, 20), {0, 0, 150, 30}},
        {BannerPosition::BottomRight, MaxAdSize::Fixed(100, 20), {390, 930, 150, 30}},
        {BannerPosition::Centered, MaxAdSize::Fixed(100, 20), {195, 465, 150, 30}},
        // Wider than the screen: clipped to it.
        {BannerPosition::BottomCenter, MaxAdSize::Fixed(728, 90), {0, 825, 540, 135}},
    };
    for (const auto& c : cases) {
        BannerView view{"b", c.position, c.size};
        PixelRect r = BannerRect(view, 540, 960, 1.5f);
        SCOPED_TRACE(BannerPositionName(c.position));
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

// The left and top edges belong to the rectangle, the right and bottom ones do not: x covers 10 up
// to but excluding 10 + 100 = 110, y covers 20 up to but excluding 70.
TEST(BannerRect, ContainsIsHalfOpen) {
    PixelRect r{10, 20, 100, 50};
    EXPECT_TRUE(r.Contains(10, 20));
    EXPECT_TRUE(r.Contains(109.9f, 69.9f));
    EXPECT_FALSE(r.Contains(110, 30));
    EXPECT_FALSE(r.Contains(50, 70));
    EXPECT_FALSE(r.Contains(9.9f, 30));
}

}  // namespace
}  // namespace zv::ads
