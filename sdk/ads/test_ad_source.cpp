#include "sdk/ads/test_ad_source.h"

namespace zv::ads {

TestAdSource::TestAdSource(const TestAdSettings& settings) : settings(settings), rng(settings.seed) {}

LoadOutcome TestAdSource::NextLoad(AdFormat format) {
    const TestAdFormatSettings& f = format == AdFormat::Banner         ? settings.banner
                                    : format == AdFormat::Interstitial ? settings.interstitial
                                                                       : settings.rewarded;
    // One draw per request, filled or not, so the sequence does not depend
    // on the fill rates.
    double u = rng.Unit();
    return {u < f.fillRate, f.loadSeconds};
}

}  // namespace zv::ads
