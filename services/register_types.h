#pragma once
// The service components' types. RegisterServicesTypes() registers the
// engine's types first, then these; calling it again does nothing. Each of
// the others is defined in its component's source.

namespace zv {

void RegisterServicesTypes();

void RegisterFirebaseStatType();
void RegisterAdsManagerType();
void RegisterSplashSceneType();
void RegisterTenjinWrapperType();

}  // namespace zv
