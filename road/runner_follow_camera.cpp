/*
 * Takes the offset as runner minus camera, so a follower must subtract it from the runner's
 * position.
 */
#include "road/runner_follow_camera.h"

#include "road/zolvey_player.h"

namespace zv {

void RunnerFollowCamera::Start() {
    if (player) offset = player->transform().position() - transform().position();
}

bool RunnerFollowCamera::RunnerAt(Vec3& at) const {
    if (!player) return false;
    at = player->transform().position();
    return true;
}

}  // namespace zv
