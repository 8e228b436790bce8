/*
 * Integer draws reduce 64 random bits to a span, and seeding restarts the shared sequence by
 * replacing its stream.
 */
#include "engine/base/random.h"

namespace zv {

namespace {
RandomStream gameStream{0x9E3779B97F4A7C15ull};
}  // namespace

int RandomStream::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first: from -2147483648 to 2147483647 the span is 4294967295, more than an int
    // holds.
    const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(Bits() % span));
}

void Random::InitState(uint64_t seed) { gameStream = RandomStream(seed); }
float Random::value() { return gameStream.Value(); }
float Random::Range(float min, float max) { return gameStream.Range(min, max); }
int Random::Range(int min, int max) { return gameStream.Range(min, max); }

}  // namespace zv
