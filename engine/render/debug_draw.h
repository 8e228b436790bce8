#pragma once
// Lines drawn over the scene for a while, for debugging and aids (the
// runner's predicted flight path). Durations are real seconds; a line with
// duration 0 is drawn in the frame it was added. Main thread only.
//
// The trajectory predictor of the physics folder keeps its path as data;
// when that folder is built, the renderer draws each enabled predictor's
// line itself, so physics needs nothing from here.

#include <vector>

#include "engine/core/math.h"

namespace zv {

class DebugDraw {
public:
    static void Line(const Vec3& from, const Vec3& to, const Color& color = {1, 1, 1, 1}, float duration = 0,
                     float width = 0.05f);
    static void Polyline(const std::vector<Vec3>& points, const Color& color = {1, 1, 1, 1}, float duration = 0,
                         float width = 0.05f);
    static void Clear();

    struct Entry {
        std::vector<Vec3> points;
        Color color;
        float width;
        float until;  // unscaled time
    };
    static const std::vector<Entry>& Entries();
    // Drops the lines whose time is over (after they were drawn).
    static void Expire(float unscaledNow);
};

}  // namespace zv
