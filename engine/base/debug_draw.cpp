/*
 * Forwards lines to the one installed target through a raw pointer it does not own, so
 * SetTarget(nullptr) must come before that target is destroyed.
 */
#include "engine/base/debug_draw.h"

namespace zv {

namespace {
DebugDrawTarget* target = nullptr;
}  // namespace

void DebugDraw::Line(const Vec3& from, const Vec3& to, const Color& color, float duration, float width) {
    Polyline({from, to}, color, duration, width);
}

void DebugDraw::Polyline(const std::vector<Vec3>& points, const Color& color, float duration, float width,
                         const void* owner) {
    if (target && points.size() >= 2) target->AddPolyline(points, color, duration, width, owner);
}

// A null owner is ignored, since it marks lines without an owner.
void DebugDraw::Forget(const void* owner) {
    if (target && owner) target->RemoveLines(owner);
}

void DebugDraw::SetTarget(DebugDrawTarget* t) { target = t; }

DebugDrawTarget* DebugDraw::Target() { return target; }

}  // namespace zv
