/*
 * Waits for a contact with one of the character's four tags, then runs the whole payout in a
 * single call and sets once so that later contacts do nothing. The payout stops the player,
 * schedules the level's end on the HUD and starts the coin flight with the number read from the
 * label. Each of these objects may be absent, and the remaining steps still run.
 */
#include "levels/coins_earn_cubes.h"

#include <charconv>

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/text.h"
#include "levels/ingamemanager.h"
#include "levels/particle_control_script.h"
#include "levels/piece_steps.h"
#include "levels/player.h"
#include "levels/soundmanager.h"

namespace zv {

void RegisterCoinsEarnCubesType() {
    RegisterType<CoinsEarnCubes>("CoinsEarnCubes",
                                 [](TypeBuilder<CoinsEarnCubes>& t) { t.Field("once", &CoinsEarnCubes::once); });
}

int CoinsEarnCubes::LabelCoins() const {
    const TextMesh* label =
        transform().childCount() > 0 ? transform().GetChild(0)->gameObject().GetComponent<TextMesh>() : nullptr;
    const std::string text = label ? label->text : std::string();
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The entire text must be a number: "20" gives 20, while "x20", "20 " and an empty label give
    // 0.
    if (ec != std::errc() || end != text.data() + text.size()) {
        Debug::Log("CoinsEarnCubes: the label of " + name() + " holds no number: '" + text + "'");
        return 0;
    }
    return value;
}

// Called again for as long as the contact lasts, so once is what keeps the payout from repeating.
// It is also a scene field: a cube loaded with it true never pays.
void CoinsEarnCubes::OnCollisionStay(const Collision& collision) {
    const std::string& tag = pieces::StruckTag(collision);
    const bool character = tag == "Bump1" || tag == "Bump2" || tag == "Player" || tag == "BumpCenter";
    if (character && !once) Payout(collision);
}

void CoinsEarnCubes::Payout(const Collision& collision) {
    Player* player = Player::instance;
    if (player) {
        player->Animation("Bump");
        if (player->rb) player->rb->SetVelocity(Vec3(0));
        if (player->splash2) player->splash2->Play();
    }
    pieces::ContactSplash(collision, transform());
    if (player) {
        if (player->rb) player->rb->SetConstraints(RigidbodyConstraints::FreezeAll);
        if (player->finalBumpEffect)
            Instantiate(player->finalBumpEffect, player->transform().position(), Quat(1, 0, 0, 0));
    }
    GameObject* camera = Engine::Get().FindWithTag("MainCamera");
    // GetChild(1) is the second child, hence the test for more than one.
    if (camera && camera->transform().childCount() > 1) camera->transform().GetChild(1)->gameObject().SetActive(true);
    Ingamemanager* hud = Ingamemanager::instance;
    // Scheduled by name and apart from the coin flight, so the level completes even when the scene
    // has no ParticleControlScript.
    if (hud) hud->Invoke("LevelCompleted", 4);
    if (auto* flight = FindObjectOfType<ParticleControlScript>()) {
        // Set before the flight starts, so that the count is in place when it begins.
        flight->coinsCount = LabelCoins();
        Transform* icon = nullptr;
        if (hud && hud->numberOfCoinsText && hud->numberOfCoinsText->transform().childCount() > 0) {
            icon = hud->numberOfCoinsText->transform().GetChild(0);
        }
        // Whole-number halves: a width of 1081 gives 540.
        const Vec3 centre(float(Screen::width() / 2), float(Screen::height() / 2), 0);
        flight->PlayControlledParticles(centre, icon ? &icon->gameObject() : nullptr, false, false, false);
    }
    pieces::Play(&soundmanager::coinsEarnCube);
    once = true;
}

void CoinsEarnCubes::OnTriggerEnter(Collider* other) {
    if (other) Debug::Log(other->tag());
}

}  // namespace zv
