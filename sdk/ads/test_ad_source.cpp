#include "sdk/ads/test_ad_source.h"

namespace zv::ads {

TestAdSource::TestAdSource(const TestAdSettings& settings) : settings(settings), state(settings.seed) {}

// splitmix64: tiny, and the same sequence on every platform and library.
double TestAdSource::NextUnit() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

LoadOutcome TestAdSource::NextLoad(AdFormat format) {
    const TestAdFormatSettings& f = format == AdFormat::Banner         ? settings.banner
                                    : format == AdFormat::Interstitial ? settings.interstitial
                                                                       : settings.rewarded;
    // One draw per request, filled or not, so the sequence does not depend
    // on the fill rates.
    double u = NextUnit();
    return {u < f.fillRate, f.loadSeconds};
}

}  // namespace zv::ads
