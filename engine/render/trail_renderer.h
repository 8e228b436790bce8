#pragma once
// A ribbon drawn behind a moving object: the object's positions over the
// last `time` seconds of game time, `startWidth` wide at the object and
// `endWidth` at the tail, coloured from startColor to endColor (alpha
// fades the tail). Facing the camera.
//   {"type": "TrailRenderer", "time": 0.6, "startWidth": 0.5, "endWidth": 0,
//    "startColor": "#ffffffcc", "endColor": "#ffffff00", "material": {...}}
// A disabled trail records nothing and is cleared when enabled again, so a
// trail shown anew starts at the object instead of jumping from where it was
// hidden. `emitting` false keeps the points and adds no new ones.

#include "engine/base/math.h"
#include "engine/base/ring_queue.h"
#include "engine/render/renderer.h"

namespace zv {

class TrailRenderer : public Renderer {
public:
    float time = 1;
    float startWidth = 0.5f;
    float endWidth = 0;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Clear() { points.clear(); }
    int positionCount() const { return int(points.size()); }
    Vec3 GetPosition(int i) const { return points[size_t(i)].position; }

    struct Point {
        Vec3 position;
        float time;
    };
    const RingQueue<Point>& Points() const { return points; }

    // Records the object's position and drops points older than `time`;
    // the render system calls it once a frame after the frame's updates.
    void Advance(float now);

    void Awake() override;
    void OnEnable() override;

private:
    RingQueue<Point> points;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterTrailRendererType();

}  // namespace zv
