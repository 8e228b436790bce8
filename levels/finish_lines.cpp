/*
 * Reacts to the character striking the finish line. The tag of the part that struck picks the
 * launch direction and the splash, and a random entry of speed gives the strength. FinishSteps
 * then swings the camera, ends steering through Player::instance and starts the last spin.
 */
#include "levels/finish_lines.h"

#include "engine/base/random.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render/particle_system.h"
#include "levels/camera_follow.h"
#include "levels/piece_steps.h"
#include "levels/player.h"
#include "levels/soundmanager.h"

namespace zv {

void RegisterFinishLinesType() {
    RegisterType<FinishLines>("FinishLines",
                              [](TypeBuilder<FinishLines>& t) { t.Field("speed", &FinishLines::speed); });
}

namespace {
void FinishSteps(const Collision& collision, const Transform& line) {
    pieces::ContactSplash(collision, line);
    if (GameObject* camera = Engine::Get().FindWithTag("MainCamera")) {
        if (auto* follow = camera->GetComponent<CameraFollow>()) follow->RotateCamera();
    }
    // StruckTag reads the first contact's other collider, so the new tag goes to that same object.
    // It then matches neither Bump tag, which keeps the part from launching the character again.
    if (collision.contactCount() > 0 && collision.GetContact(0).otherCollider) {
        collision.GetContact(0).otherCollider->gameObject().tag = "Player";
    } else if (collision.gameObject) {
        collision.gameObject->tag = "Player";
    }
    if (Player* player = Player::instance) {
        player->isFinishLineTouch = true;
        player->FinalRotation();
    }
}
}  // namespace

void FinishLines::OnCollisionEnter(const Collision& collision) {
    Player* player = Player::instance;
    if (!player || speed.empty()) return;
    for (auto [tag, sign] : {std::pair{"Bump2", -1.0f}, std::pair{"Bump1", 1.0f}}) {
        if (pieces::StruckTag(collision) != tag) continue;
        // An entry of 40 becomes BounceUp(-40) for Bump2 and BounceUp(40) for Bump1.
        const float s = float(speed[size_t(Random::Range(0, int(speed.size())))]);
        pieces::BounceUp(sign * s);
        if (ParticleSystem* splash = sign < 0 ? player->splash2.Get() : player->splash1.Get()) splash->Play();
        FinishSteps(collision, transform());
        pieces::Play(&soundmanager::finishLineTouch);
    }
}

}  // namespace zv
