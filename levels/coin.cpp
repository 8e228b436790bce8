/*
 * Starts the coin's animation and a separate effect, then adds one to the stored total, saves it
 * and shows the new figure. Animator, player, effect and HUD are each optional; the coin is
 * counted without them.
 */
#include "levels/coin.h"

#include "engine/animation/animator.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "levels/ingamemanager.h"
#include "levels/piece_steps.h"
#include "levels/player.h"
#include "levels/soundmanager.h"

namespace zv {

void RegisterCoinType() { RegisterType<Coin>("Coin"); }

void Coin::OnTriggerEnter(Collider* other) {
    if (auto* anim = GetComponent<Animator>()) anim->SetTrigger("CoinCollect");
    if (Player* player = Player::instance; player && player->coinCollectEffect) {
        if (GameObject* effect = Instantiate(player->coinCollectEffect, transform().position(), Quat(1, 0, 0, 0))) {
            Destroy(effect, 4);
        }
    }
    // The delay leaves the coin a second in which its animation can show.
    Destroy(&gameObject(), 1);
    // A missing key reads as 0, so the first coin stores 1.
    const int coins = PlayerPrefs::GetInt("Coinscount", 0) + 1;
    PlayerPrefs::SetInt("Coinscount", coins);
    PlayerPrefs::Save();
    if (Ingamemanager* hud = Ingamemanager::instance) hud->ShowCoins(coins);
    pieces::Play(&soundmanager::coin);
}

}  // namespace zv
