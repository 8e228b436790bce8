#pragma once
// The engine's component types. RegisterEngineTypes() registers them all,
// base types first, and does nothing when called again; each of the others
// registers one type and is defined in that component's own source.

namespace zv {

void RegisterEngineTypes();

// engine/physics
void RegisterColliderType();
void RegisterBoxColliderType();
void RegisterSphereColliderType();
void RegisterCapsuleColliderType();
void RegisterRigidbodyType();
void RegisterJointType();
void RegisterFixedJointType();
void RegisterHingeJointType();
void RegisterSpringJointType();
void RegisterTrajectoryPredictorType();

// engine/render
void RegisterRendererType();
void RegisterMeshRendererType();
void RegisterSkinnedMeshRendererType();
void RegisterTrailRendererType();
void RegisterParticleSystemType();
void RegisterTextMeshType();
void RegisterLightType();
void RegisterCameraType();
void RegisterSceneFogType();

// engine/ui
void RegisterRectTransformType();
void RegisterCanvasType();
void RegisterCanvasGroupType();
void RegisterGraphicType();
void RegisterImageType();
void RegisterTextType();
void RegisterSelectableType();
void RegisterButtonType();
void RegisterToggleType();

// engine/animation
void RegisterAnimationType();
void RegisterAnimatorType();

// engine/audio
void RegisterAudioSourceType();
void RegisterAudioListenerType();

}  // namespace zv
