/*
 * Sorts a collision by the tag of the part that was struck: the two end tags share Strike and
 * differ in the sign of the speed and in the splash, while the centre tag only starts an
 * animation. Without a player nothing happens.
 */
#include "levels/border.h"

#include "engine/core/registry.h"
#include "engine/physics/collision.h"
#include "engine/render/particle_system.h"
#include "levels/piece_steps.h"
#include "levels/player.h"
#include "levels/soundmanager.h"

namespace zv {

void RegisterBorderType() { RegisterType<Border>("Border"); }

namespace {
void Strike(const Collision& collision, const Transform& border, float speed, ParticleSystem* splash) {
    pieces::BounceUp(speed);
    if (splash) splash->Play();
    pieces::ContactSplash(collision, border);
    pieces::Play(&soundmanager::groundHit);
}
}  // namespace

void Border::OnCollisionEnter(const Collision& collision) {
    Player* player = Player::instance;
    if (!player) return;
    // With movingSpeed 10, Bump2 bounces at -10 and Bump1 at 10.
    if (pieces::StruckTag(collision) == "Bump2") Strike(collision, transform(), -player->movingSpeed, player->splash2);
    if (pieces::StruckTag(collision) == "BumpCenter") player->Animation("Contact");
    if (pieces::StruckTag(collision) == "Bump1") Strike(collision, transform(), player->movingSpeed, player->splash1);
}

}  // namespace zv
