#pragma once
// The coin flight: a bonus cube's coins burst out as particles at a point on
// the screen and fly to the HUD's coin icon; each coin that arrives adds one
// to the stored coin total, and the HUD reloads the total when the flight
// ends. The HUD is laid out so that world positions of this object and of
// the icon are screen pixels.

#include <cstdint>
#include <list>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/particle_system.h"

namespace zv {

class Animator;
class AudioSource;

class ParticleControlScript : public Component {
public:
    Ref<Animator> levelCompleteAnimator;
    float particleSpeed = 3000;
    float speedIncrement = 0;
    int32_t coinsCount = 0;  // coins of the next flight
    float speed = 0;
    Ref<AudioSource> releaseCoinsSound;
    Ref<AudioSource> coinSound;
    bool fountainSoundPlayed = false;
    float timer = 0;  // flight clock, in half frame times
    float pTime = 0;  // a coin's travel time, seconds
    float t = 0;
    bool isLvlComplete = false;
    bool moreCoins = false;
    bool sliderLerped = false;
    bool rewardVideoCoins = false;
    int32_t coins = 0;  // the stored total as the flight last wrote it
    bool once = false;

    // Starts the flight from pos to the target element; returns at once.
    void PlayControlledParticles(const Vec3& pos, GameObject* targetUI, bool isRewardVideo, bool lvlComplete,
                                 bool isMoreCoins);

    // The latest flight's coins: where each started and whether it has been paid.
    const std::vector<Vec3>& Distances() const;
    const std::vector<bool>& Reached() const;

private:
    // One flight's own coins. Two flights may share the particle system (the
    // character resting on two bonus cubes at once): each knows its coins by
    // their particles' seeds, keeps its own clock and pays only its own.
    struct Coins {
        std::vector<uint32_t> seeds;
        std::vector<Vec3> distances;
        std::vector<bool> reached;
        float clock = 0;
        bool running = true;
    };

    Routine Flight(Ref<ParticleSystem> system, Ref<GameObject> target, Coins& own);
    void Launch(ParticleSystem& system, Coins& own);
    void Claim(Coins& own, size_t firstNew);
    bool OthersRunning(const Coins& own) const;
    bool ClaimedByOther(const Coins& own, uint32_t seed) const;
    void MoveCoins(const Vec3& goal, Coins& own);
    void Pay(Coins& own, size_t coin);

    std::list<Coins> flights;      // stable addresses: each routine holds its own entry
    std::vector<uint32_t> before;  // seeds live when a burst was asked for
    std::vector<Particle> live;
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterParticleControlScriptType();

}  // namespace zv
