#pragma once
// Every component type the game registers, so that scene files can name
// any of them: the engine's, the road game's, the level game's, the
// scenery's and the services'.

#include "engine/register_types.h"
#include "levels/register_types.h"
#include "road/register_types.h"
#include "scenery/register_types.h"
#include "services/register_types.h"

namespace zv::fuzz {
inline void RegisterTypesOnce() {
    static bool done = [] {
        RegisterEngineTypes();
        RegisterRoadTypes();
        RegisterLevelsTypes();
        RegisterSceneryTypes();
        RegisterServicesTypes();
        return true;
    }();
    (void)done;
}
}  // namespace zv::fuzz
