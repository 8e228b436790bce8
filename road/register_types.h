#pragma once
// The road game's component types. RegisterRoadTypes() registers the
// engine's and the services' types first, then the road game's; calling it
// again does nothing. Each of the others is defined in its component's source.

namespace zv {

void RegisterRoadTypes();

void RegisterRoadType();
void RegisterAirRoadType();
void RegisterRoadBlockType();
void RegisterPoolObjectType();
void RegisterZolveyCoinType();
void RegisterZolveyPlayerType();
void RegisterZolveyGameManagerType();
void RegisterZolveyCameraFollowType();
void RegisterZolveyCameraFollowXZType();
void RegisterUIManagerType();
void RegisterLandingMarkerType();
void RegisterRoadCameraFramingType();
void RegisterRoadFeedbackType();

}  // namespace zv
