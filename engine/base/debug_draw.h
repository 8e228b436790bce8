#pragma once
// Lines drawn over the scene for a while: debugging aids and the runner's
// predicted flight path. Any engine folder may draw them; the drawing system
// installs the target that keeps and draws them while it runs, so the folder
// drawing needs nothing from it. With no target (nothing draws) lines are
// dropped. Durations are seconds of real time; a line with duration 0 is
// drawn in the frame it was added. Main thread only.

#include <vector>

#include "engine/base/math.h"

namespace zv {

class DebugDrawTarget {
public:
    virtual ~DebugDrawTarget() = default;
    // A line with an owner replaces the line that owner added before.
    virtual void AddPolyline(const std::vector<Vec3>& points, const Color& color, float duration, float width,
                             const void* owner) = 0;
    virtual void RemoveLines(const void* owner) = 0;
};

class DebugDraw {
public:
    static void Line(const Vec3& from, const Vec3& to, const Color& color = {1, 1, 1, 1}, float duration = 0,
                     float width = 0.05f);
    // Fewer than two points draw nothing.
    static void Polyline(const std::vector<Vec3>& points, const Color& color = {1, 1, 1, 1}, float duration = 0,
                         float width = 0.05f, const void* owner = nullptr);
    // Takes away the line an owner added, before its time is over.
    static void Forget(const void* owner);

    static void SetTarget(DebugDrawTarget* target);
    static DebugDrawTarget* Target();
};

}  // namespace zv
