#include "levels/particle_control_script.h"

#include <algorithm>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/core/registry.h"
#include "levels/ingamemanager.h"

namespace zv {

void RegisterParticleControlScriptType() {
    RegisterType<ParticleControlScript>("ParticleControlScript", [](TypeBuilder<ParticleControlScript>& t) {
        t.Field("particleSpeed", &ParticleControlScript::particleSpeed)
            .Field("speedIncrement", &ParticleControlScript::speedIncrement)
            .Field("coinsCount", &ParticleControlScript::coinsCount)
            .Field("speed", &ParticleControlScript::speed)
            .Field("releaseCoinsSound", &ParticleControlScript::releaseCoinsSound)
            .Field("coinSound", &ParticleControlScript::coinSound)
            .Field("pTime", &ParticleControlScript::pTime);
    });
}

namespace {
constexpr float kArrived = 0.05f;  // pixels from the icon
}

void ParticleControlScript::PlayControlledParticles(const Vec3& pos, GameObject* targetUI, bool isRewardVideo,
                                                    bool lvlComplete, bool isMoreCoins) {
    rewardVideoCoins = isRewardVideo;
    isLvlComplete = lvlComplete;
    moreCoins = isMoreCoins;
    transform().SetPosition(pos);
    StartCoroutine(Flight(GetComponent<ParticleSystem>(), targetUI));
}

Routine ParticleControlScript::Flight(Ref<ParticleSystem> system, Ref<GameObject> target) {
    const size_t count = size_t(std::max(0, coinsCount));
    fountainSoundPlayed = false;
    distances.assign(count, Vec3(0));
    reached.assign(count, false);
    if (system) {
        system->emission.SetBurst(0, ParticleBurst{0, int(count), 1, 0.01f});
        if (releaseCoinsSound) releaseCoinsSound->Play();
        system->Play();
    }
    co_await WaitForSeconds{1};
    if (system) system->GetParticles(live);
    for (size_t i = 0; i < count && i < live.size(); ++i) distances[i] = live[i].position;
    while (system && system->isPlaying()) {
        system->GetParticles(live);
        // An icon gone from the HUD leaves the coins where they are.
        if (target) MoveCoins(target->transform().position());
        system->SetParticles(live);
        const float halfFrame = Time::deltaTime() / 2;
        timer += halfFrame;
        if (timer > 0.5f) {
            system->Stop();
            co_await NextFrame{};
        }
        co_await WaitForSeconds{halfFrame};
    }
    timer = 0;
    Debug::Log("Finished");
    if (Ingamemanager* hud = Ingamemanager::instance) {
        hud->numberOfCoins = PlayerPrefs::GetInt("Coinscount", 0);
        hud->ShowCoins(hud->numberOfCoins);
    }
}

void ParticleControlScript::MoveCoins(const Vec3& goal) {
    const Vec2 g(goal.x, goal.y);
    const float dt = Time::deltaTime();
    for (size_t i = 0; i < live.size(); ++i) {
        Particle& p = live[i];
        const Vec2 at(p.position.x, p.position.y);
        const Vec2 d = g - at;
        const Vec3 start = i < distances.size() ? distances[i] : p.position;
        const float step =
            pTime > 0 ? Distance(g, Vec2(start.x, start.y)) / pTime * dt : std::numeric_limits<float>::infinity();
        const float left = glm::length(d);
        const Vec2 moved = left <= step ? g : at + d / left * step;
        p.position = Vec3(moved, 0);
        if (left >= kArrived) continue;
        p.startColor = Color(0, 0, 0, 0);
        if (i < reached.size() && !reached[i]) Pay(i);
        if (coinSound && !fountainSoundPlayed) {
            coinSound->Play();
            fountainSoundPlayed = true;
        }
    }
}

void ParticleControlScript::Pay(size_t coin) {
    coins = PlayerPrefs::GetInt("Coinscount", 0) + 1;
    PlayerPrefs::SetInt("Coinscount", coins);
    if (Ingamemanager* hud = Ingamemanager::instance) hud->ShowCoins(coins);
    reached[coin] = true;
}

}  // namespace zv
