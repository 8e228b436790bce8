/*
 * Turns finger drags into rotation of the character and dresses it in one colour. Start draws an
 * index into playerColors and paints both splashes and the body's skin with that entry;
 * Splash_Expand_Diffuse later reads the index from randomMaterial to match. Update steers until a
 * finish line sets isFinishLineTouch, and FinalRotation plays the closing spin. Other components
 * reach the character through instance, which Awake fills if it is empty.
 */
#include "levels/player.h"

#include "engine/animation/animator.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/tween/transform_tweens.h"

namespace zv {

void RegisterPlayerType() {
    RegisterType<Player>("Player", [](TypeBuilder<Player>& t) {
        t.Field("rotSpeed", &Player::rotSpeed)
            .Field("movingSpeed", &Player::movingSpeed)
            .Field("rb", &Player::rb)
            .Field("splash1", &Player::splash1)
            .Field("splash2", &Player::splash2)
            .Field("splashEffect", &Player::splashEffect)
            .Field("finalBumpEffect", &Player::finalBumpEffect)
            .Field("coinCollectEffect", &Player::coinCollectEffect)
            .Field("CubeBlastCollectEffect", &Player::CubeBlastCollectEffect)
            .Field("isFinishLineTouch", &Player::isFinishLineTouch)
            .Field("playerColors", &Player::playerColors)
            .Method("Animation", &Player::Animation)
            .Method("FinalRotation", &Player::FinalRotation);
    });
}

void Player::Awake() {
    if (!instance) instance = this;
}

void Player::Start() {
    anim = GetComponent<Animator>();
    randomMaterial = Random::Range(0, int(playerColors.size()));
    if (playerColors.empty()) return;
    const MaterialPtr& colour = playerColors[size_t(randomMaterial)];
    if (splash1) splash1->SetMaterial(colour);
    if (splash2) splash2->SetMaterial(colour);
    ColourBody(colour);
}

// The body's skin is the model's part at child 3, child 0; its colour is
// material slot 1 (slot 0 is the face).
void Player::ColourBody(const MaterialPtr& colour) {
    Transform& self = transform();
    if (self.childCount() <= 3 || self.GetChild(3)->childCount() == 0) return;
    GameObject& model = self.GetChild(3)->GetChild(0)->gameObject();
    auto* skin = model.GetComponentInChildren<SkinnedMeshRenderer>(true);
    if (!skin) return;
    std::vector<MaterialPtr> list = skin->sharedMaterials();
    // Slot 1 must exist before it is written: a skin with one material gets a second slot, and one
    // with none gets two, both in the colour.
    if (list.size() < 2) list.resize(2, list.empty() ? colour : list.front());
    list[1] = colour;
    skin->SetSharedMaterials(std::move(list));
}

float Player::SteerDegrees(float dx, float rotSpeed) {
    const float dt = kSteerFrame;
    // With rotSpeed 600 and dx 18 this is 18 * 10 / 18 * 0.01745 * 10, about 1.75 degrees.
    // Doubling rotSpeed gives four times the turn.
    return dx * rotSpeed * dt / 18 * 0.017453292f * rotSpeed * dt;
}

void Player::Update() {
    if (Input::GetMouseButton(0) && !isFinishLineTouch) {
        // A kinematic body ignores gravity, so a character set up that way waits in place until
        // the first press releases it.
        if (rb && rb->isKinematic()) rb->SetIsKinematic(false);
        // A mouse press without a touch releases the body but does not turn it.
        if (Input::touchCount() > 0) {
            const Touch touch = Input::GetTouch(0);
            if (touch.phase == TouchPhase::Moved) {
                Vec3 angles = transform().eulerAngles();
                angles.z += SteerDegrees(touch.deltaPosition.x, rotSpeed);
                transform().SetEulerAngles(angles);
            }
        }
    }
    if (Input::GetKeyDown(KeyCode::Space)) FinalRotation();
}

void Player::Animation(const std::string& name) {
    if (anim) anim->SetTrigger(name);
}

void Player::FinalRotation() {
    // Each loop adds another -360 degrees in half a second, so five make 2.5 seconds after the
    // one-second delay. The linear ease keeps the speed even where one turn runs into the next.
    DOLocalRotate(transform(), Vec3(0, 0, -360), 0.5f, RotateMode::FastBeyond360)
        .SetLoops(5, LoopType::Incremental)
        .SetEase(Ease::Linear)
        .SetDelay(1);
}

}  // namespace zv
