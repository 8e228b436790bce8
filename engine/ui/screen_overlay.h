#pragma once
// Something a layer above the engine shows over every UI (the ad SDK's test
// adverts): the UI system gives installed overlays the pointer before its
// controls, draws them over the canvases, and counts a point that lands on
// one as over the UI.

#include <memory>
#include <vector>

#include "engine/core/math.h"

struct ImDrawList;

namespace zv {

class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    // Reads what it shows now, for a screen of this size in pixels.
    virtual void Refresh(const Vec2& screen) = 0;
    // Whether a screen point (pixels, origin bottom-left, y up) lands on it.
    virtual bool HitTest(const Vec2& point) const = 0;
    // Turns this frame's pointer into its own actions; true when it took the
    // pointer, so the UI beneath does not see it.
    virtual bool HandlePointer() = 0;
    virtual void Draw(ImDrawList* list) const = 0;
};

// The overlays over every engine's UI, in the order installed (the last on top).
class ScreenOverlays {
public:
    static void Install(std::shared_ptr<ScreenOverlay> overlay);
    static void Remove(const std::shared_ptr<ScreenOverlay>& overlay);
    static const std::vector<std::shared_ptr<ScreenOverlay>>& All();
};

}  // namespace zv
