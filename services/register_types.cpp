/*
 * The registrations run as a static local's initialiser: the first call does them, concurrent
 * callers wait, later calls pass straight through.
 */
#include "services/register_types.h"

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
