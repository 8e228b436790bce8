/*
 * Registers the component types a road game scene can name, with the engine's and the services'
 * types ahead of the road's own.
 */
#include "road/register_types.h"

#include "engine/register_types.h"
#include "services/register_types.h"

namespace zv {

void RegisterRoadTypes() {
    // Initialising this static runs the lambda a single time, so a repeated call registers nothing
    // twice.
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
