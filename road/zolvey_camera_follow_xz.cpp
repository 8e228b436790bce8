#include "road/zolvey_camera_follow_xz.h"

#include "engine/core/registry.h"
#include "road/zolvey_player.h"

namespace zv {

void RegisterZolveyCameraFollowXZType() {
    RegisterType<ZolveyCameraFollowXZ>("ZolveyCameraFollowXZ", [](TypeBuilder<ZolveyCameraFollowXZ>& t) {
        t.Field("player", &ZolveyCameraFollowXZ::player).Method("RotateCamera", &ZolveyCameraFollowXZ::RotateCamera);
    });
}

void ZolveyCameraFollowXZ::Start() {
    if (player) offset = player->transform().position() - transform().position();
}

void ZolveyCameraFollowXZ::Update() {
    if (!player) return;
    Vec3 p = player->transform().position();
    transform().SetPosition(Vec3(p.x - offset.x, transform().position().y, p.z - offset.z));
}

}  // namespace zv
