#pragma once
// The level game's character: a body that falls and bounces through the
// level while a sideways finger drag turns it in the plane of the screen.
// It carries the effects the level pieces spawn when it strikes them, and
// picks one colour per level.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/render/material.h"

namespace zv {

class Animator;
class ParticleSystem;
class Rigidbody;

class Player : public Component {
public:
    float rotSpeed = 0;
    float movingSpeed = 0;
    Ref<Animator> anim;
    Ref<Rigidbody> rb;
    Ref<ParticleSystem> splash1;
    Ref<ParticleSystem> splash2;
    Prefab splashEffect;
    Prefab finalBumpEffect;
    Prefab coinCollectEffect;
    Prefab CubeBlastCollectEffect;
    bool isFinishLineTouch = false;
    std::vector<MaterialPtr> playerColors;
    int32_t randomMaterial = 0;

    static inline Ref<Player> instance;

    // Fires the animator trigger of that name.
    void Animation(const std::string& name);
    // Five fast turns backwards after a short pause: the finish celebration.
    void FinalRotation();

    // The turn in degrees that a finger movement of dx pixels gives. The
    // gain is rotSpeed squared times the square of a 60-per-second frame,
    // whatever the real frame time: the finger's movement per frame already
    // shrinks and grows with the frame time, so the same drag gives the same
    // turn at any frame rate.
    static constexpr float kSteerFrame = 1.0f / 60.0f;
    static float SteerDegrees(float dx, float rotSpeed);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ColourBody(const MaterialPtr& colour);
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterPlayerType();

}  // namespace zv
