/*
 * Computes how many screen pixels one canvas unit takes, from the live screen size and the
 * canvas's own settings.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/base/application.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_system.h"

namespace zv {

void RegisterCanvasType() {
    RegisterType<Canvas>("Canvas", [](TypeBuilder<Canvas>& t) {
        t.Field("referenceResolution", &Canvas::referenceResolution)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Field("sortingOrder", &Canvas::sortingOrder);
    });
}

float Canvas::ScaleFactor(const Vec2& screen, const Vec2& reference, float match) {
    // Written as a negated test so that not-a-number sizes also give 1, keeping the logarithms
    // below finite-sided.
    if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1;
    float m = Clamp01(std::isfinite(match) ? match : 0.5f);
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    // Example: a 2160 x 1920 screen against 1080 x 1920 gives logs 1 and 0; a match of 0.5 yields
    // 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

float Canvas::scaleFactor() const {
    return ScaleFactor(Vec2(float(Screen::width()), float(Screen::height())), referenceResolution, matchWidthOrHeight);
}

void Canvas::Awake() { UISystem::Ensure(); }

}  // namespace zv
