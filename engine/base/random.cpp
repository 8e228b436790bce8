#include "engine/base/random.h"

namespace zv {

namespace {
// splitmix64 seeding a xoshiro-like 64-bit generator: small, fast, and the
// same on every platform (unlike the standard distributions).
uint64_t state = 0x9E3779B97F4A7C15ull;

uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint64_t seed) { state = seed; }

float Random::value() {
    // 24 random bits over [0, 2^24 - 1] mapped onto [0, 1] inclusive.
    return float(Next() >> 40) / float((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(Next() % span));
}

}  // namespace zv
