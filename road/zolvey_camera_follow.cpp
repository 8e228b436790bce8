/*
 * Keeps the camera at its starting distance from the runner on all three axes, with no easing;
 * without a runner it stays put.
 */
#include "road/zolvey_camera_follow.h"

#include "road/zolvey_player.h"

namespace zv {

void RegisterZolveyCameraFollowType() {
    RegisterType<ZolveyCameraFollow>("ZolveyCameraFollow",
                                     [](TypeBuilder<ZolveyCameraFollow>& t) { ZolveyCameraFollow::RegisterShared(t); });
}

void ZolveyCameraFollow::Update() {
    Vec3 at;
    if (RunnerAt(at)) transform().SetPosition(at - offset);
}

}  // namespace zv
