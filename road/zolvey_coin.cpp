/*
 * Collects a coin on its first touch by an object tagged Player, then gives it back to the
 * runner's pool after a short wait. The got flag turns away repeat touches until init() clears it,
 * which the player's AddCoins does when it takes a coin out.
 */
#include "road/zolvey_coin.h"

#include "engine/animation/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "road/zolvey_game_manager.h"
#include "road/zolvey_player.h"

namespace zv {

namespace {
constexpr float kRecycleDelay = 0.2f;
}

void RegisterZolveyCoinType() {
    RegisterType<ZolveyCoin>("ZolveyCoin", [](TypeBuilder<ZolveyCoin>& t) {
        t.Field("collectSound", &ZolveyCoin::collectSound).Field("value", &ZolveyCoin::value);
    });
}

void ZolveyCoin::Start() { audioSource = GetComponent<AudioSource>(); }

void ZolveyCoin::OnTriggerEnter(Collider* other) {
    if (!other->gameObject().CompareTag("Player") || got) return;
    got = true;
    if (audioSource) audioSource->PlayOneShot(collectSound);
    if (Animation* animation = GetComponent<Animation>()) animation->Play();
    StartCoroutine(RecycleDelay());
}

Routine ZolveyCoin::RecycleDelay() {
    co_await WaitForSeconds{kRecycleDelay};
    // The pool is looked up now, not when the coin was touched.
    ZolveyGameManager* gm = ZolveyGameManager::Instance();
    ZolveyPlayer* runner = gm ? gm->player.Get() : nullptr;
    // If the manager, the runner or its pool is absent at this point, the coin is not returned.
    if (runner && runner->coinsPool) runner->coinsPool->ReturnInstance(&gameObject());
}

}  // namespace zv
