/*
 * Moves the camera in the physics step, in one of two modes told apart by swingStarted. Before the
 * swing it eases from its actual position towards the player plus the offsets. During and after
 * the swing it eases follow, a position without the extra offsets, and adds their eased share on
 * top. KeepInView runs last in both modes and may override the easing.
 */
#include "levels/camera_follow.h"

#include <cmath>

#include "engine/base/time.h"
#include "engine/core/registry.h"
#include "engine/render/camera.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "levels/player.h"

namespace zv {

void RegisterCameraFollowType() {
    RegisterType<CameraFollow>("CameraFollow", [](TypeBuilder<CameraFollow>& t) {
        t.Field("speed", &CameraFollow::speed)
            .Field("extraOffecet_X", &CameraFollow::extraOffecet_X)
            .Field("extraOffecet_Y", &CameraFollow::extraOffecet_Y)
            .Method("RotateCamera", &CameraFollow::RotateCamera);
    });
}

// The placement in the scene sets the distance to keep. With no player yet, both offsets stay as
// they were.
void CameraFollow::Start() {
    if (!Player::instance) return;
    const Vec3 at = Player::instance->transform().position();
    const Vec3 self = transform().position();
    offcet_X = self.x - at.x;
    offcet_Y = self.y - at.y;
}

float CameraFollow::SwingProgress() const {
    if (swingStarted < 0) return 1;
    return EaseValue(Tween::defaultEase, Clamp01((Time::time() - swingStarted) / kSwingSeconds));
}

void CameraFollow::FixedUpdate() {
    if (!Player::instance) return;
    const Vec3 at = Player::instance->transform().position();
    // The share of the remaining gap closed in one step: speed 5 with a step of 0.02 s closes a
    // tenth. The clamp keeps a large speed from overshooting the target.
    const float t = Clamp01(speed * Time::fixedDeltaTime());
    if (swingStarted < 0) {
        const Vec3 self = transform().position();
        const Vec3 target(at.x + offcet_X + extraOffecet_X, at.y + offcet_Y + extraOffecet_Y, self.z);
        transform().SetPosition(self + (target - self) * t);
    } else {
        // The follow eases as before; the swing's offsets move the camera
        // aside exactly as fast as the camera turns.
        const Vec3 target(at.x + offcet_X, at.y + offcet_Y, follow.z);
        follow += (target - follow) * t;
        const float swing = SwingProgress();
        transform().SetPosition(follow + Vec3(extraOffecet_X * swing, extraOffecet_Y * swing, 0));
    }
    KeepInView(at);
}

// Holds the character inside a frame within the screen, clear of the HUD
// at the top, by moving the camera across its own view.
void CameraFollow::KeepInView(const Vec3& at) {
    Camera* view = GetComponent<Camera>();
    if (!view || view->orthographic) return;
    const Vec3 v = view->WorldToViewportPoint(at);
    // A point at or behind the camera plane has no usable viewport position.
    if (v.z <= 0) return;
    // Half the height of the view at the character's depth, which turns viewport fractions into
    // world units. At v.x 0.95 dx is 0.07, so the camera moves right by 0.07 of the full width
    // there.
    const float halfH = v.z * std::tan(view->fieldOfView * 0.5f * kDeg2Rad);
    const float halfW = halfH * view->aspect();
    const float dx = v.x - std::clamp(v.x, 0.12f, 0.88f), dy = v.y - std::clamp(v.y, 0.15f, 0.75f);
    if (dx == 0 && dy == 0) return;
    const Vec3 shift = transform().right() * (dx * 2 * halfW) + transform().up() * (dy * 2 * halfH);
    transform().SetPosition(transform().position() + shift);
    // Without this the next step would start again from the uncorrected follow position and undo
    // the shift.
    if (swingStarted >= 0) follow += shift;
}

void CameraFollow::RotateCamera() {
    extraOffecet_X = -20;
    extraOffecet_Y = 10;
    swingStarted = Time::time();
    // Starting from the current position, with the swing's share still at 0, avoids a jump.
    follow = transform().position();
    DORotate(transform(), Vec3(0, 80, 0), kSwingSeconds, RotateMode::Fast);
}

}  // namespace zv
