/*
 * Flies particles to a HUD element and adds one stored coin for each that arrives.
 * PlayControlledParticles adds an entry to flights and starts the Flight routine on it. Launch
 * emits the coins, the routine waits a second, settles which particles are its own and moves them
 * with MoveCoins pass by pass, and Pay writes the total. Flights share the particle system, the
 * live buffer and the sound flag, and tell their coins apart by randomSeed. live is a scratch
 * copy, so it is refilled with GetParticles after a wait and written back with SetParticles.
 */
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
    flights.remove_if([](const Coins& c) { return !c.running; });
    Coins& own = flights.emplace_back();
    StartCoroutine(Flight(GetComponent<ParticleSystem>(), targetUI, own));
}

const std::vector<Vec3>& ParticleControlScript::Distances() const {
    static const std::vector<Vec3> none;
    return flights.empty() ? none : flights.back().distances;
}

const std::vector<bool>& ParticleControlScript::Reached() const {
    static const std::vector<bool> none;
    return flights.empty() ? none : flights.back().reached;
}

// A system at rest gets the flight's coins as its burst; one already
// carrying another flight's coins gets them emitted at once beside those.
void ParticleControlScript::Launch(ParticleSystem& system, Coins& own) {
    const size_t count = own.distances.size();
    if (releaseCoinsSound) releaseCoinsSound->Play();
    if (system.isPlaying()) {
        system.GetParticles(live);
        // Marks where the particles of the coming Emit begin, which relies on new ones being
        // listed after the old; those below belong to what is already in the air.
        const size_t firstNew = live.size();
        system.Emit(int(count));
        system.GetParticles(live);
        Claim(own, firstNew);
        return;
    }
    system.GetParticles(live);
    own.seeds.clear();
    // Until Flight sorts out the burst a second later, seeds holds these older particles and not
    // the flight's own coins.
    for (const Particle& p : live) own.seeds.push_back(p.randomSeed);  // what was there before the burst
    system.emission.SetBurst(0, ParticleBurst{0, int(count), 1, 0.01f});
    system.Play();
}

// The flight's coins are the live particles from firstNew on that no other
// flight holds, up to its count.
void ParticleControlScript::Claim(Coins& own, size_t firstNew) {
    const size_t count = own.distances.size();
    own.seeds.clear();
    // If the system had room for fewer coins than asked, seeds ends up shorter than count and the
    // rest are not paid: 10 asked and 6 emitted pays at most 6.
    for (size_t i = firstNew; i < live.size() && own.seeds.size() < count; ++i) {
        if (!ClaimedByOther(own, live[i].randomSeed)) own.seeds.push_back(live[i].randomSeed);
    }
}

bool ParticleControlScript::ClaimedByOther(const Coins& own, uint32_t seed) const {
    for (const Coins& other : flights) {
        // A finished flight's seeds no longer count, even while its entry is still in the list.
        if (&other == &own || !other.running) continue;
        if (std::find(other.seeds.begin(), other.seeds.end(), seed) != other.seeds.end()) return true;
    }
    return false;
}

bool ParticleControlScript::OthersRunning(const Coins& own) const {
    return std::any_of(flights.begin(), flights.end(), [&](const Coins& c) { return &c != &own && c.running; });
}

Routine ParticleControlScript::Flight(Ref<ParticleSystem> system, Ref<GameObject> target, Coins& own) {
    // A negative coinsCount counts as zero, and such a flight pays nothing.
    const size_t count = size_t(std::max(0, coinsCount));
    fountainSoundPlayed = false;
    own.distances.assign(count, Vec3(0));
    own.reached.assign(count, false);
    // Has to be asked before Launch, which starts the system and would change the answer.
    const bool burst = system && !system->isPlaying();
    // Room for every coin the system can hold, now rather than mid-flight.
    const size_t most = system ? size_t(std::max(0, system->main.maxParticles)) : 0;
    live.reserve(most);
    before.reserve(most);
    own.seeds.reserve(std::max(count, most));
    if (system) Launch(*system, own);
    // The system moves the coins by itself for this second. Their starting points are taken
    // afterwards, so the burst's spread is already in them.
    co_await WaitForSeconds{1};
    if (system) {
        system->GetParticles(live);
        if (burst) {
            // Those that were there before the burst are not this flight's.
            before.assign(own.seeds.begin(), own.seeds.end());
            own.seeds.clear();
            for (const Particle& p : live) {
                const bool old = std::find(before.begin(), before.end(), p.randomSeed) != before.end();
                // Claimed seeds are skipped because another flight may have emitted its coins into
                // the system during the wait.
                if (!old && !ClaimedByOther(own, p.randomSeed) && own.seeds.size() < count)
                    own.seeds.push_back(p.randomSeed);
            }
        }
        // Despite the name, distances holds start positions, and entry i belongs to seeds[i]. A
        // coin that is no longer alive keeps the zero vector.
        for (const Particle& p : live) {
            const auto at = std::find(own.seeds.begin(), own.seeds.end(), p.randomSeed);
            if (at != own.seeds.end()) own.distances[size_t(at - own.seeds.begin())] = p.position;
        }
    }
    while (system && system->isPlaying() && own.running) {
        system->GetParticles(live);
        // An icon gone from the HUD leaves the coins where they are.
        if (target) MoveCoins(target->transform().position(), own);
        system->SetParticles(live);
        // Each pass adds half a frame time: at 60 frames per second about 0.0083, so the 0.5 limit
        // is passed after about 60 passes.
        const float halfFrame = Time::deltaTime() / 2;
        own.clock += halfFrame;
        timer = own.clock;
        if (own.clock > 0.5f) {
            // The last flight under way stops the system; an earlier one just ends.
            if (OthersRunning(own)) {
                own.running = false;
            } else {
                system->Stop();
            }
            co_await NextFrame{};
        }
        co_await WaitForSeconds{halfFrame};
    }
    own.running = false;
    timer = 0;
    Debug::Log("Finished");
    // Pay changes the stored total and the label but not numberOfCoins, which catches up here.
    if (Ingamemanager* hud = Ingamemanager::instance) {
        hud->numberOfCoins = PlayerPrefs::GetInt("Coinscount", 0);
        hud->ShowCoins(hud->numberOfCoins);
    }
}

void ParticleControlScript::MoveCoins(const Vec3& goal, Coins& own) {
    const Vec2 g(goal.x, goal.y);
    const float dt = Time::deltaTime();
    for (Particle& p : live) {
        const auto mine = std::find(own.seeds.begin(), own.seeds.end(), p.randomSeed);
        if (mine == own.seeds.end()) continue;  // another flight's coin
        const size_t i = size_t(mine - own.seeds.begin());
        const Vec2 at(p.position.x, p.position.y);
        const Vec2 d = g - at;
        const Vec3 start = own.distances[i];
        // The speed comes from the whole way, not from what is left, so it stays even: 600 pixels
        // with pTime 0.5 at 60 frames per second is 20 pixels a step. Without a positive pTime the
        // coin jumps to the goal at once.
        const float step =
            pTime > 0 ? Distance(g, Vec2(start.x, start.y)) / pTime * dt : std::numeric_limits<float>::infinity();
        const float left = glm::length(d);
        // A coin within one step is put right on the goal, which prevents overshoot and avoids
        // dividing by a left of 0.
        const Vec2 moved = left <= step ? g : at + d / left * step;
        p.position = Vec3(moved, 0);
        // left was measured before the move, so a coin that lands from farther off in this pass is
        // hidden and paid in the next one.
        if (left >= kArrived) continue;
        p.startColor = Color(0, 0, 0, 0);
        // An arrived coin stays at the goal and comes through here on later passes; reached keeps
        // it from being paid twice.
        if (!own.reached[i]) Pay(own, i);
        if (coinSound && !fountainSoundPlayed) {
            coinSound->Play();
            fountainSoundPlayed = true;
        }
    }
}

void ParticleControlScript::Pay(Coins& own, size_t coin) {
    // Reads the stored total afresh so that coins paid by another flight in between are kept: 120
    // becomes 121.
    coins = PlayerPrefs::GetInt("Coinscount", 0) + 1;
    PlayerPrefs::SetInt("Coinscount", coins);
    if (Ingamemanager* hud = Ingamemanager::instance) hud->ShowCoins(coins);
    own.reached[coin] = true;
}

}  // namespace zv
