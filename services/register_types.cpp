/*
 * Runs the registrations inside the initialiser of a function-local static, which C++ executes
 * once even when several threads make the first call together.
 */
#include "services/register_types.h"

#include "services/ads_manager.h"
#include "services/firebase_stat.h"
#include "services/splash_scene.h"
#include "services/tenjin_wrapper.h"

#include "engine/register_types.h"

namespace zv {

void RegisterServicesTypes() {
    static const bool once = [] {
        RegisterEngineTypes();
        RegisterFirebaseStatType();
        RegisterAdsManagerType();
        RegisterSplashSceneType();
        RegisterTenjinWrapperType();
        return true;
    }();
    (void)once;
}

}  // namespace zv
