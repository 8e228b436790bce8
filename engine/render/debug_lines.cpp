#include "engine/render/debug_lines.h"

#include <algorithm>

#include "engine/core/time.h"

namespace zv {

namespace {
constexpr size_t kMaxEntries = 4096;  // a caller adding lines every frame with a long duration
}  // namespace

void DebugLines::AddPolyline(const std::vector<Vec3>& points, const Color& color, float duration, float width,
                             const void* owner) {
    const float until = Time::unscaledTime() + std::max(0.0f, duration);
    if (owner) {
        auto mine = std::find_if(entries.begin(), entries.end(), [owner](const Entry& e) { return e.owner == owner; });
        if (mine != entries.end()) {
            mine->points.assign(points.begin(), points.end());  // keeps its storage from frame to frame
            mine->color = color;
            mine->width = width;
            mine->until = until;
            return;
        }
    }
    if (entries.size() >= kMaxEntries) entries.erase(entries.begin());
    entries.push_back({points, color, width, until, owner});
}

void DebugLines::RemoveLines(const void* owner) {
    std::erase_if(entries, [owner](const Entry& e) { return e.owner == owner; });
}

void DebugLines::Expire(float now) {
    std::erase_if(entries, [now](const Entry& e) { return e.until <= now; });
}

}  // namespace zv
