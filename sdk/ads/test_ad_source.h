#pragma once
// Decides, for each request, whether a test advert fills and how long it
// takes to load. The same seed and the same requests give the same answers.

#include <cstdint>

#include "engine/base/random.h"
#include "sdk/ads/ad_types.h"
#include "sdk/ads/test_ad_settings.h"

namespace zv::ads {

struct LoadOutcome {
    bool fills = false;
    double seconds = 0;
};

class TestAdSource {
public:
    explicit TestAdSource(const TestAdSettings& settings);

    LoadOutcome NextLoad(AdFormat format);
    const TestAdSettings& Settings() const { return settings; }

private:
    TestAdSettings settings;
    RandomStream rng;
};

}  // namespace zv::ads
