/*
 * Gives the level pieces their shared reactions to a hit, working on the Player and soundmanager
 * singletons. With no instance the bounce, splash and sound do nothing, so a piece can call them
 * without checking first.
 */
#include "levels/piece_steps.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/transform_tweens.h"
#include "levels/player.h"
#include "levels/soundmanager.h"

namespace zv::pieces {

const std::string& StruckTag(const Collision& collision) {
    // The result is a reference, so the empty fallback is static to outlive the call.
    static const std::string none;
    const Collider* other = collision.contactCount() > 0 ? collision.GetContact(0).otherCollider : collision.collider;
    return other ? other->tag() : none;
}

void Bounce(const Vec3& axis, float speed) {
    Player* player = Player::instance;
    if (!player) return;
    player->Animation("Bump");
    if (player->rb) player->rb->SetVelocity(axis * speed);
}

void BounceUp(float speed) {
    if (Player* player = Player::instance) Bounce(player->transform().up(), speed);
}

void ContactSplash(const Collision& collision, const Transform& piece) {
    Player* player = Player::instance;
    if (!player || !player->splashEffect) return;
    GameObject* splash = Instantiate(player->splashEffect);
    if (!splash) return;
    const Vec3 at = collision.contactCount() > 0 ? collision.GetContact(0).point : piece.position();
    splash->transform().SetPosition(at);
    // The piece's tilt about z becomes the first child's turn about its own y: a piece leaning 30
    // degrees turns the child to y = 30 within 0.1 seconds.
    if (splash->transform().childCount() > 0) {
        DOLocalRotate(*splash->transform().GetChild(0), Vec3(0, piece.localEulerAngles().z, 0), 0.1f, RotateMode::Fast);
    }
    Destroy(splash, 10);
}

void Play(AudioClipPtr soundmanager::*clip) {
    if (soundmanager* s = soundmanager::instance) s->playmysound(s->*clip);
}

}  // namespace zv::pieces
