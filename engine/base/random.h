#pragma once
// Seedable random numbers: the same seed gives the same sequence.

#include <cstdint>

namespace zv {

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
