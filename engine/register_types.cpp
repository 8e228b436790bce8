/*
 * Fills the type registry that scene files are read against by calling the registration functions
 * the component headers declare. The calls are grouped by engine area into private helpers, and
 * RegisterEngineTypes runs these helpers one after another behind a one-time guard. Order matters
 * inside a group: a general type such as Renderer, Graphic or Selectable goes in before the types
 * listed after it that build on it.
 */
#include "engine/register_types.h"

#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/spring_joint.h"
#include "engine/physics/trajectory_predictor.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_fog.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace zv {

namespace {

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
    // TrajectoryPredictor derives straight from Component, so its place in this list is not tied
    // to the colliders or joints above.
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

// Graphic goes before Image and Text, and Selectable before Button and Toggle; a new widget
// belongs below its base.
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
    // The language runs a local static's initializer once, even when threads race here. A
    // registration function must not call RegisterEngineTypes itself, because re-entering the
    // initializer is undefined behaviour.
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
