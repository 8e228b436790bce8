/*
 * Registers the engine's component types and then the level game's, each through the function its
 * own source defines.
 */
#include "levels/register_types.h"

#include "engine/register_types.h"

namespace zv {

void RegisterLevelsTypes() {
    // The lambda runs only while this static is initialised, so later calls skip it, and C++ makes
    // concurrent first callers wait.
    static const bool done = [] {
        RegisterEngineTypes();
        RegisterSoundmanagerType();
        RegisterPlayerType();
        RegisterCameraFollowType();
        RegisterSplashExpandDiffuseType();
        RegisterIngamemanagerType();
        RegisterMainMenuType();
        RegisterParticleControlScriptType();
        RegisterCapsulsType();
        RegisterCoinType();
        RegisterCoinsEarnCubesType();
        RegisterCubeMoveableType();
        RegisterFinishLinesType();
        RegisterBorderType();
        RegisterBoostType();
        RegisterGravityControllerType();
        return true;
    }();
    (void)done;
}

}  // namespace zv
