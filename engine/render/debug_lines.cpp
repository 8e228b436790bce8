#include "engine/render/debug_lines.h"

#include <algorithm>

#include "engine/base/time.h"

namespace zv {

namespace {
constexpr size_t kMaxEntries = 4096;  // a caller adding lines every frame with a long duration
constexpr size_t kMaxSpare = 16;
}  // namespace

void DebugLines::AddPolyline(const std::vector<Vec3>& points, const Color& color, float duration, float width,
                             const void* owner) {
    const float until = Time::unscaledTime() + std::max(0.0f, duration);
    if (owner) {
        auto mine = std::find_if(entries.begin(), entries.end(), [owner](const Entry& e) { return e.owner == owner; });
        if (mine != entries.end()) {
            // Keeps its storage from frame to frame, with room for as many
            // points as the caller has room for (a path that grows longer).
            mine->points.reserve(points.capacity());
            mine->points.assign(points.begin(), points.end());
            mine->color = color;
            mine->width = width;
            mine->until = until;
            return;
        }
    }
    if (entries.size() >= kMaxEntries) entries.erase(entries.begin());
    std::vector<Vec3> storage;
    if (!spare.empty()) {
        storage = std::move(spare.back());
        spare.pop_back();
    }
    storage.reserve(points.capacity());
    storage.assign(points.begin(), points.end());
    entries.push_back({std::move(storage), color, width, until, owner});
}

void DebugLines::RemoveLines(const void* owner) {
    std::erase_if(entries, [owner](const Entry& e) { return e.owner == owner; });
}

void DebugLines::Expire(float now) {
    // Their storage is kept for the next lines: a line that comes and goes
    // (a path shown while the runner flies) allocates nothing each time.
    for (Entry& e : entries) {
        if (e.until <= now && spare.size() < kMaxSpare) spare.push_back(std::move(e.points));
    }
    std::erase_if(entries, [now](const Entry& e) { return e.until <= now; });
}

}  // namespace zv
