#pragma once
// The ad SDK's test adverts on screen, over the UI: banner strips where the
// SDK places them, a full-screen interstitial whose close control appears
// after its delay, a full-screen rewarded video with its countdown; each
// marked as a test advert. Presses and releases on them call the SDK's
// click and close operations. A press on an advert is the advert's alone,
// and while a full-screen advert shows it takes every press, so neither the
// game nor the UI beneath sees them.
//
// Sizes are in the SDK's points, 360 points across the screen's shorter
// side (its width in portrait, its height in landscape).
// Installed over the UI by the program (Install); the autoplay bot keeps
// one of its own to read where the close controls are.

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/ui/rect.h"
#include "engine/ui/screen_overlay.h"

namespace zv {

class AdOverlay : public ScreenOverlay {
public:
    enum class Part { Banner, InterstitialBody, InterstitialClose, RewardedBody, RewardedClose };

    struct Control {
        Part part;
        std::string adUnitId;
        Rect rect;  // pixels, origin bottom-left, y up (as the pointer)
    };

    static constexpr float kPointsAcross = 360;

    // The overlay over every UI, installed on first use.
    static AdOverlay& Install();

    // Reads what the SDK shows now, for a screen of the given size.
    void Refresh(const Vec2& screen) override;
    const std::vector<Control>& Controls() const { return controls; }
    bool FullScreen() const { return fullScreen; }
    // Whether a point lies on an advert (any point while one fills the screen).
    bool HitTest(const Vec2& point) const override;

    // Turns the presses the adverts claimed into advert clicks and closes.
    void HandlePointer(const PointerState& pointer) override;
    void Draw(ImDrawList* list) const override;
    // The height of the banners that sit on the bottom edge; none while a
    // full-screen advert shows (the game stands behind it).
    float BottomCover() const override;

private:
    const Control* At(const Vec2& point) const;
    void Use(const Control& c) const;

    std::vector<Control> controls;
    bool fullScreen = false;
    Vec2 screenSize{0};
    float pixelsPerPoint = 1;
    std::string countdown;  // the full-screen advert's timer text
    bool pressed = false;
    Part pressedPart = Part::Banner;
    std::string pressedUnit;
};

}  // namespace zv
