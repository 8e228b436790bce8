#include "engine/render/shadow_frustum.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace zv {

namespace {

// Casters up to this far before the nearest receiver, towards the light,
// still cast onto it.
constexpr float kCasterReach = 150;
constexpr float kMinSize = 4;  // metres across

// A size rounded up to the next of four steps per doubling.
float SizeStep(float size) { return std::exp2(std::ceil(std::log2(std::max(size, kMinSize)) * 4) / 4); }

// [lo, hi] grown to a stepped size with its start on whole texels (the
// size leaves room for the start to move back by up to a texel).
void Snap(float& lo, float& hi, int mapSize) {
    const float size = SizeStep((hi - lo) * (1 + 2.0f / float(mapSize)));
    const float texel = size / float(mapSize);
    lo = std::floor(lo / texel) * texel;
    hi = lo + size;
}

// The depth range on a grid of whole metres, so that its ends stay put while
// receivers sway a little and the map drawn before can still serve.
void SnapDepth(float& lo, float& hi) {
    lo = std::floor(lo);
    hi = std::ceil(hi);
}

}  // namespace

ShadowFrustum::ShadowFrustum(const Vec3& dir) {
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    view = glm::lookAtLH(Vec3(0), dir, up);
}

void ShadowFrustum::AddViewSlice(const Mat4& cameraViewProj, const Vec3& eye, const Vec3& forward,
                                 float shadowDistance) {
    const Mat4 toWorld = glm::inverse(cameraViewProj);
    for (float x : {-1.0f, 1.0f}) {
        for (float y : {-1.0f, 1.0f}) {
            Vec4 n = toWorld * Vec4(x, y, -1, 1), f = toWorld * Vec4(x, y, 1, 1);
            Vec3 nearCorner = Vec3(n) / n.w, farCorner = Vec3(f) / f.w;
            // Along the ray through this corner, no farther than the shadow distance ahead.
            float nearDepth = glm::dot(nearCorner - eye, forward), farDepth = glm::dot(farCorner - eye, forward);
            if (farDepth > shadowDistance && farDepth > nearDepth) {
                float t = (shadowDistance - nearDepth) / (farDepth - nearDepth);
                farCorner = nearCorner + (farCorner - nearCorner) * std::max(t, 0.0f);
            }
            slice.Add(Vec3(view * Vec4(nearCorner, 1)), 0);
            slice.Add(Vec3(view * Vec4(farCorner, 1)), 0);
        }
    }
}

void ShadowFrustum::AddReceiver(const Vec3& centre, float radius) {
    receivers.Add(Vec3(view * Vec4(centre, 1)), radius);
}

ShadowFrustum::Box ShadowFrustum::Overlap() const {
    return {glm::max(slice.min, receivers.min), glm::min(slice.max, receivers.max)};
}

bool ShadowFrustum::Empty() const {
    const Box b = Overlap();
    return !(b.min.x < b.max.x && b.min.y < b.max.y && b.min.z <= b.max.z);
}

Mat4 ShadowFrustum::ViewProj(int mapSize) const {
    Box b = Overlap();
    Snap(b.min.x, b.max.x, mapSize);
    Snap(b.min.y, b.max.y, mapSize);
    float nearZ = b.min.z - kCasterReach, farZ = b.max.z + 1;
    SnapDepth(nearZ, farZ);
    return glm::orthoLH_NO(b.min.x, b.max.x, b.min.y, b.max.y, nearZ, farZ) * view;
}

}  // namespace zv
