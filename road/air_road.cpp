/*
 * Registers AirRoad by name, with hitBlock as its one field.
 */
#include "road/air_road.h"

#include "engine/core/registry.h"

namespace zv {

void RegisterAirRoadType() {
    RegisterType<AirRoad>("AirRoad", [](TypeBuilder<AirRoad>& t) { t.Field("hitBlock", &AirRoad::hitBlock); });
}

}  // namespace zv
