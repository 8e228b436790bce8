#pragma once
// The level game's component types, registered by name for scene files.

namespace zv {

// Registers every type of this library (after the engine's); safe to call
// more than once.
void RegisterLevelsTypes();

void RegisterMainMenuType();
void RegisterIngamemanagerType();
void RegisterSoundmanagerType();
void RegisterPlayerType();
void RegisterCameraFollowType();
void RegisterSplashExpandDiffuseType();
void RegisterCapsulsType();
void RegisterCoinType();
void RegisterCoinsEarnCubesType();
void RegisterCubeMoveableType();
void RegisterFinishLinesType();
void RegisterBorderType();
void RegisterBoostType();
void RegisterGravityControllerType();
void RegisterParticleControlScriptType();

}  // namespace zv
