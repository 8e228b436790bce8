#pragma once
// The sun's shadow map covers only what the camera sees within the shadow
// distance and what receives shadows there, so its texels are spent where
// they show. Internal to the drawing system.

#include "engine/base/math.h"

namespace zv {

class ShadowFrustum {
public:
    // A light looking along dir (the way its light travels).
    explicit ShadowFrustum(const Vec3& dir);

    // The camera's view volume from its near plane to the shadow distance.
    void AddViewSlice(const Mat4& cameraViewProj, const Vec3& eye, const Vec3& forward, float shadowDistance);
    // A receiver's bounding sphere.
    void AddReceiver(const Vec3& centre, float radius);
    // Whether the slice and the receivers overlap at all.
    bool Empty() const;
    // The light's view and projection for a square map of mapSize texels:
    // snapped to whole texels of a light frame fixed in the world and with
    // sizes in steps, so that shadows do not shimmer as the camera moves,
    // and its depth range to whole metres.
    Mat4 ViewProj(int mapSize) const;

private:
    struct Box {
        Vec3 min{1e30f}, max{-1e30f};
        void Add(const Vec3& p, float r) {
            min = glm::min(min, p - Vec3(r));
            max = glm::max(max, p + Vec3(r));
        }
    };
    Box Overlap() const;

    Mat4 view;
    Box slice, receivers;
};

}  // namespace zv
