/*
 * Places the camera at the runner's x and z minus the offset, keeping its own height; when
 * RunnerAt fails, the camera does not move.
 */
#include "road/zolvey_camera_follow_xz.h"

#include "road/zolvey_player.h"

namespace zv {

void RegisterZolveyCameraFollowXZType() {
    RegisterType<ZolveyCameraFollowXZ>(
        "ZolveyCameraFollowXZ", [](TypeBuilder<ZolveyCameraFollowXZ>& t) { ZolveyCameraFollowXZ::RegisterShared(t); });
}

void ZolveyCameraFollowXZ::Update() {
    Vec3 at;
    if (RunnerAt(at)) transform().SetPosition(Vec3(at.x - offset.x, transform().position().y, at.z - offset.z));
}

}  // namespace zv
