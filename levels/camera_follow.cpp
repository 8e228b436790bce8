#include "levels/camera_follow.h"

#include "engine/base/time.h"
#include "engine/core/registry.h"
#include "engine/tween/transform_tweens.h"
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

void CameraFollow::Start() {
    if (!Player::instance) return;
    const Vec3 at = Player::instance->transform().position();
    const Vec3 self = transform().position();
    offcet_X = self.x - at.x;
    offcet_Y = self.y - at.y;
}

void CameraFollow::FixedUpdate() {
    if (!Player::instance) return;
    const Vec3 at = Player::instance->transform().position();
    const Vec3 self = transform().position();
    const Vec3 target(at.x + offcet_X + extraOffecet_X, at.y + offcet_Y + extraOffecet_Y, self.z);
    const float t = Clamp01(speed * Time::fixedDeltaTime());
    transform().SetPosition(self + (target - self) * t);
}

void CameraFollow::RotateCamera() {
    extraOffecet_X = -20;
    extraOffecet_Y = 10;
    DORotate(transform(), Vec3(0, 80, 0), 3, RotateMode::Fast);
}

}  // namespace zv
