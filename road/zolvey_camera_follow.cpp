#include "road/zolvey_camera_follow.h"

#include "engine/core/registry.h"
#include "road/zolvey_player.h"

namespace zv {

void RegisterZolveyCameraFollowType() {
    RegisterType<ZolveyCameraFollow>("ZolveyCameraFollow", [](TypeBuilder<ZolveyCameraFollow>& t) {
        t.Field("player", &ZolveyCameraFollow::player).Method("RotateCamera", &ZolveyCameraFollow::RotateCamera);
    });
}

void ZolveyCameraFollow::Start() {
    if (player) offset = player->transform().position() - transform().position();
}

void ZolveyCameraFollow::Update() {
    if (player) transform().SetPosition(player->transform().position() - offset);
}

}  // namespace zv
