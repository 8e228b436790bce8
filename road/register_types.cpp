/*
 * Gathers the separate registrations into one call, run through the initialiser of a
 * function-local static so that repeated calls cost nothing.
 */
#include "road/register_types.h"

#include "road/air_road.h"
#include "road/landing_marker.h"
#include "road/pool_object.h"
#include "road/road.h"
#include "road/road_block.h"
#include "road/road_camera_framing.h"
#include "road/road_feedback.h"
#include "road/ui_manager.h"
#include "road/zolvey_camera_follow.h"
#include "road/zolvey_camera_follow_xz.h"
#include "road/zolvey_coin.h"
#include "road/zolvey_game_manager.h"
#include "road/zolvey_player.h"

#include "engine/register_types.h"
#include "services/register_types.h"

namespace zv {

void RegisterRoadTypes() {
    // The lambda runs the first time control gets here, and C++ makes a concurrent first caller
    // wait until it ends. A new road component needs its call in this list, or scene files loaded
    // after this cannot name it.
    static const bool once = [] {
        RegisterEngineTypes();
        RegisterServicesTypes();
        RegisterRoadType();
        RegisterAirRoadType();
        RegisterRoadBlockType();
        RegisterPoolObjectType();
        RegisterZolveyCoinType();
        RegisterZolveyPlayerType();
        RegisterZolveyGameManagerType();
        RegisterZolveyCameraFollowType();
        RegisterZolveyCameraFollowXZType();
        RegisterUIManagerType();
        RegisterLandingMarkerType();
        RegisterRoadCameraFramingType();
        RegisterRoadFeedbackType();
        return true;
    }();
    (void)once;
}

}  // namespace zv
