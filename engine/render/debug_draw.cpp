/*
 * Keeps one process-wide list of timed polylines: Line and Polyline append to it, Entries exposes
 * it for reading, and Expire drops what has run out. A frame has to draw before it expires,
 * because a line of duration 0 ends at the very time it was added.
 */
#include "engine/render/debug_draw.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/render_system.h"

namespace zv {

namespace {
std::vector<DebugDraw::Entry>& entries() {
    static std::vector<DebugDraw::Entry> list;
    return list;
}
constexpr size_t kMaxEntries = 4096;  // a caller adding lines every frame with a long duration
}  // namespace

void DebugDraw::Line(const Vec3& from, const Vec3& to, const Color& color, float duration, float width) {
    Polyline({from, to}, color, duration, width);
}

void DebugDraw::Polyline(const std::vector<Vec3>& points, const Color& color, float duration, float width) {
    if (points.size() < 2) return;
    if (Engine* e = Engine::TryGet()) e->GetOrAddSystem<RenderSystem>();  // it draws and expires them
    auto& list = entries();
    // At the cap the oldest entry makes room for the new one.
    if (list.size() >= kMaxEntries) list.erase(list.begin());
    // Negative durations count as 0; a line added at 12.0 for 1.5 seconds ends at 13.5.
    list.push_back({points, color, width, Time::unscaledTime() + std::max(0.0f, duration)});
}

void DebugDraw::Clear() { entries().clear(); }

const std::vector<DebugDraw::Entry>& DebugDraw::Entries() { return entries(); }

void DebugDraw::Expire(float now) {
    auto& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(), [now](const Entry& e) { return e.until <= now; }), list.end());
}

}  // namespace zv
