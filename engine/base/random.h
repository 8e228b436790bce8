#pragma once
// Seedable random numbers: the same seed gives the same sequence, on every
// platform and standard library (the standard distributions differ between
// them, so none is used for anything a run's log depends on).
//
// RandomStream is the one generator: a sequence of its own for whoever needs
// one apart from the game's (a bot, a particle system, the test adverts).
// Random is the game's shared sequence, seeded by --seed.

#include <cstdint>

namespace zv {

class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 0) : state(seed) {}

    // 64 random bits (splitmix64: small, fast, good enough for play).
    uint64_t Bits() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1], both ends included (24 bits).
    float Value() { return float(Bits() >> 40) / float((1u << 24) - 1); }
    // Uniform in [0, 1), 1 excluded (53 bits).
    double Unit() { return double(Bits() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [min, max], both ends included.
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // Uniform in [min, max), max excluded; min when max <= min.
    int Range(int min, int max);

private:
    uint64_t state;
};

class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [min, max), max excluded; min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1].
    static float value();
};

}  // namespace zv
