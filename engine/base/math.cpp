#include "engine/base/math.h"

#include <cmath>

namespace zv {

Vec3 ToEulerDegrees(const Quat& q) {
    // Inverse of EulerDegrees (q = qy * qx * qz).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
    return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = NormalizedOrZero(forward);
    if (f == Vec3(0)) return Quat(1, 0, 0, 0);
    Vec3 u = NormalizedOrZero(up);
    if (glm::length(glm::cross(u, f)) < 1e-4f) {
        u = std::abs(f.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
    }
    // glm's lookAt builds a view matrix looking down -z; we look down +z.
    return glm::quatLookAtLH(f, u);
}

}  // namespace zv
