/*
 * Gathers the registration of the level components into one call, with the engine's types
 * registered first. A new component type needs its header and its Register call added here before
 * scene files can use it by name.
 */
#include "levels/register_types.h"

#include "levels/boost.h"
#include "levels/border.h"
#include "levels/camera_follow.h"
#include "levels/capsuls.h"
#include "levels/coin.h"
#include "levels/coins_earn_cubes.h"
#include "levels/cube_moveable.h"
#include "levels/drag_hint.h"
#include "levels/finish_lines.h"
#include "levels/gravity_controller.h"
#include "levels/ingamemanager.h"
#include "levels/main_menu.h"
#include "levels/particle_control_script.h"
#include "levels/player.h"
#include "levels/soundmanager.h"
#include "levels/splash_expand_diffuse.h"

#include "engine/register_types.h"

namespace zv {

void RegisterLevelsTypes() {
    // The static's initializer runs on the first call and is skipped on later ones, so no type is
    // registered twice through this function. The returned true merely gives the static a value to
    // hold.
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
        RegisterDragHintType();
        return true;
    }();
    (void)done;
}

}  // namespace zv
