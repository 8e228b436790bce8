#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/core/transform.h"

namespace zv {

void RegisterTrailRendererType() {
    RegisterType<TrailRenderer>("TrailRenderer", [](TypeBuilder<TrailRenderer>& t) {
        t.Base<Renderer>()
            .Field("time", &TrailRenderer::time)
            .Field("startWidth", &TrailRenderer::startWidth)
            .Field("endWidth", &TrailRenderer::endWidth)
            .Field("startColor", &TrailRenderer::startColor)
            .Field("endColor", &TrailRenderer::endColor)
            .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
            .Field("emitting", &TrailRenderer::emitting);
    });
}

// Room for a whole trail at up to 120 frames a second from the start: a
// trail shown in play (a perfect jump's) then allocates nothing.
void TrailRenderer::Awake() {
    Renderer::Awake();
    points.reserve(size_t(std::clamp(time * 120.0f, 0.0f, 2048.0f)) + 2);
}

void TrailRenderer::OnEnable() { points.clear(); }

void TrailRenderer::Advance(float now) {
    while (!points.empty() && now - points.front().time > time) points.pop_front();
    if (!emitting) return;
    Vec3 p = transform().position();
    // The head follows the object; a new point is kept once it is far
    // enough from the one before.
    if (points.size() >= 2 && Distance(points[points.size() - 2].position, p) < minVertexDistance) {
        points.back() = {p, now};
    } else {
        points.push_back({p, now});
    }
}

}  // namespace zv
