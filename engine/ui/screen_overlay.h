#pragma once
// Something a layer above the engine shows over every UI (the ad SDK's test
// adverts): a press that lands on an installed overlay is its own, from
// down to up, and never reaches the game's pointer or the UI beneath (as a
// phone's native advert view takes its touches); the UI system hands the
// overlays that press, draws them over the canvases, and counts a point
// that lands on one as over the UI.

#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/input.h"

struct ImDrawList;

namespace zv {

class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    // Reads what it shows now, for a screen of this size in pixels.
    virtual void Refresh(const Vec2& screen) = 0;
    // Whether a screen point (pixels, origin bottom-left, y up) lands on it.
    virtual bool HitTest(const Vec2& point) const = 0;
    // Turns this frame's claimed press (Input::CapturedPointer) into its own
    // actions.
    virtual void HandlePointer(const PointerState& pointer) = 0;
    virtual void Draw(ImDrawList* list) const = 0;
    // How far up from the screen's bottom edge (pixels) what it showed at its
    // last refresh covers the whole width's view, for framing the game above it.
    virtual float BottomCover() const { return 0; }
};

// The overlays over every engine's UI, in the order installed (the last on top).
class ScreenOverlays {
public:
    static void Install(std::shared_ptr<ScreenOverlay> overlay);
    static void Remove(const std::shared_ptr<ScreenOverlay>& overlay);
    static const std::vector<std::shared_ptr<ScreenOverlay>>& All();
    // Whether a press at the screen point lands on an overlay as shown now;
    // the pointer captor the first Install sets.
    static bool TakesPoint(const Vec2& point);
    // The most any installed overlay covers along the bottom edge (pixels).
    static float BottomCover();
};

}  // namespace zv
