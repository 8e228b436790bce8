#pragma once
// The drawing system's store of debug lines (engine/base/debug_draw.h):
// installed as the debug-draw target while its RenderSystem lives, drawn by
// the scene renderer and dropped once their time is over. Times are
// unscaled seconds.

#include <vector>

#include "engine/base/debug_draw.h"

namespace zv {

class DebugLines final : public DebugDrawTarget {
public:
    struct Entry {
        std::vector<Vec3> points;
        Color color;
        float width;
        float until;  // unscaled time
        const void* owner;
    };

    void AddPolyline(const std::vector<Vec3>& points, const Color& color, float duration, float width,
                     const void* owner) override;
    void RemoveLines(const void* owner) override;

    const std::vector<Entry>& Entries() const { return entries; }
    // Drops the lines whose time is over (after they were drawn).
    void Expire(float unscaledNow);

private:
    std::vector<Entry> entries;
    std::vector<std::vector<Vec3>> spare;  // points storage of expired lines
};

}  // namespace zv
