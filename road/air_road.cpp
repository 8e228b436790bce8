#include "road/air_road.h"

#include "engine/core/registry.h"

namespace zv {

static const Registration<AirRoad> reg("AirRoad", [](TypeBuilder<AirRoad>& t) {
    t.Field("hitBlock", &AirRoad::hitBlock);
});

}  // namespace zv
