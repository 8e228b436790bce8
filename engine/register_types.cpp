/*
 * Calls the registration function of each engine component type, grouped by area, through one
 * entry point that runs the whole set a single time.
 */
#include "engine/register_types.h"

namespace zv {

namespace {

// Keep the order: the collider base comes before the sphere, which names it as its base, and the
// joint base before the spring joint.
void RegisterPhysicsTypes() {
    RegisterColliderType();
    RegisterBoxColliderType();
    RegisterSphereColliderType();
    RegisterCapsuleColliderType();
    RegisterRigidbodyType();
    RegisterJointType();
    RegisterFixedJointType();
    RegisterHingeJointType();
    RegisterSpringJointType();
    RegisterTrajectoryPredictorType();
}

void RegisterRenderTypes() {
    RegisterRendererType();
    RegisterMeshRendererType();
    RegisterSkinnedMeshRendererType();
    RegisterTrailRendererType();
    RegisterParticleSystemType();
    RegisterTextMeshType();
    RegisterLightType();
    RegisterCameraType();
    RegisterSceneFogType();
}

void RegisterUITypes() {
    RegisterRectTransformType();
    RegisterCanvasType();
    RegisterCanvasGroupType();
    RegisterGraphicType();
    RegisterImageType();
    RegisterTextType();
    RegisterSelectableType();
    RegisterButtonType();
    RegisterToggleType();
}

void RegisterAnimationTypes() {
    RegisterAnimationType();
    RegisterAnimatorType();
}

void RegisterAudioTypes() {
    RegisterAudioSourceType();
    RegisterAudioListenerType();
}

}  // namespace

void RegisterEngineTypes() {
    // The initialiser of a local static runs once, and other threads arriving meanwhile wait for
    // it. No registration may call RegisterEngineTypes itself, since re-entering the
    // initialisation is undefined behaviour.
    static const bool once = [] {
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterUITypes();
        RegisterAnimationTypes();
        RegisterAudioTypes();
        return true;
    }();
    (void)once;
}

}  // namespace zv
