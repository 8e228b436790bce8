/*
 * Keeps one process-wide list of overlays and answers, for the pointer captor, whether a point
 * lands on one of them.
 */
#include "engine/ui/screen_overlay.h"

#include <algorithm>

#include "engine/base/application.h"

namespace zv {

namespace {
std::vector<std::shared_ptr<ScreenOverlay>>& Installed() {
    static std::vector<std::shared_ptr<ScreenOverlay>> overlays;
    return overlays;
}
}  // namespace

void ScreenOverlays::Install(std::shared_ptr<ScreenOverlay> overlay) {
    auto& all = Installed();
    // Null and already installed overlays are ignored, so installing twice neither duplicates an
    // overlay nor changes its place in the order.
    if (overlay && std::find(all.begin(), all.end(), overlay) == all.end()) all.push_back(std::move(overlay));
    Input::SetPointerCaptor(&ScreenOverlays::TakesPoint);
}

void ScreenOverlays::Remove(const std::shared_ptr<ScreenOverlay>& overlay) {
    auto& all = Installed();
    all.erase(std::remove(all.begin(), all.end(), overlay), all.end());
}

const std::vector<std::shared_ptr<ScreenOverlay>>& ScreenOverlays::All() { return Installed(); }

bool ScreenOverlays::TakesPoint(const Vec2& point) {
    const Vec2 screen{float(Screen::width()), float(Screen::height())};
    bool takes = false;
    for (const auto& overlay : Installed()) {
        // Every overlay is refreshed even after a hit, and before its own hit test; only the
        // remaining hit tests are skipped.
        overlay->Refresh(screen);
        takes = takes || overlay->HitTest(point);
    }
    return takes;
}

float ScreenOverlays::BottomCover() {
    float cover = 0;
    // Takes the largest cover, not the sum: covers of 100 and 150 pixels give 150.
    for (const auto& overlay : Installed()) cover = std::max(cover, overlay->BottomCover());
    return cover;
}

}  // namespace zv
