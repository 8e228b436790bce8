#pragma once
// Vector and rotation types shared by the engine and the game (glm underneath).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace zv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear RGBA, 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}
    friend bool operator==(const Color&, const Color&) = default;
    static Color Lerp(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = 0.017453292f;
inline constexpr float kRad2Deg = 57.29578f;

// Rotation from Euler angles in degrees, applied z, then x, then y (the
// usual game-engine order, so that yaw is outermost).
inline Quat EulerDegrees(const Vec3& deg) {
    Quat qx = glm::angleAxis(deg.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(deg.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(deg.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 ToEulerDegrees(const Quat& q);

inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
inline float Distance(const Vec2& a, const Vec2& b) { return glm::length(a - b); }
// A zero vector stays zero instead of turning into NaN.
inline Vec2 NormalizedOrZero(const Vec2& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec2(0);
}
inline Vec3 NormalizedOrZero(const Vec3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0);
}
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// The rotation that turns +z to forward with its +y towards up. An up along
// forward picks another up instead of giving NaN; a zero forward gives none.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

}  // namespace zv
