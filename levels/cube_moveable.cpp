/*
 * Maps the struck end to a signed bounce, -10 for Bump2 and 10 for Bump1, then plays the burst,
 * the shrink and the sound. Other tags leave the cube alone. The burst needs a player, since the
 * effect to copy is held there.
 */
#include "levels/cube_moveable.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/physics/collision.h"
#include "engine/tween/transform_tweens.h"
#include "levels/piece_steps.h"
#include "levels/player.h"
#include "levels/soundmanager.h"

namespace zv {

void RegisterCubeMoveableType() { RegisterType<Cube_Moveable>("Cube_Moveable"); }

void Cube_Moveable::OnCollisionEnter(const Collision& collision) {
    for (auto [tag, speed] : {std::pair{"Bump2", -10.0f}, std::pair{"Bump1", 10.0f}}) {
        if (pieces::StruckTag(collision) != tag) continue;
        pieces::BounceUp(speed);
        if (Player* player = Player::instance; player && player->CubeBlastCollectEffect) {
            if (GameObject* blast =
                    Instantiate(player->CubeBlastCollectEffect, transform().position(), Quat(1, 0, 0, 0))) {
                // The copy is a separate object, so it needs its own removal, 4 seconds on.
                Destroy(blast, 4);
            }
        }
        // Only the scale is animated, down to zero in a tenth of a second.
        DOScale(transform(), Vec3(0), 0.1f);
        pieces::Play(&soundmanager::groundHit);
    }
}

}  // namespace zv
