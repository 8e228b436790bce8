#pragma once
// A step road floating at a level's height; its children are road blocks.

#include "engine/core/component.h"
#include "road/road_block.h"

namespace zv {

class AirRoad : public Component {
public:
    Ref<RoadBlock> hitBlock;
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterAirRoadType();

}  // namespace zv
