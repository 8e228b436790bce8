#pragma once
// Blends the sky and a fog object from day (0) to night (1) with the main
// camera's height: 0 up to changeStartHeight, 1 beyond changeEndHeight,
// linear between. The sky is the scene's shared sky material, so the change
// shows at once; the fog object gets its own copy of its material.

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace zv {

class ZolveySkyboxBlender : public Component {
public:
    Ref<GameObject> fog;
    MaterialPtr fog_day;
    MaterialPtr fog_night;
    float changeStartHeight = 0;
    float changeEndHeight = 0;

    MaterialPtr skybox;  // taken at start

    // The blend at camera height y. Heights that are equal (or the wrong
    // way round) switch at once at the start height instead of dividing by
    // zero.
    static float BlendAt(float y, float startHeight, float endHeight);

    void Start() override;
    void Update() override;
};

// Registers the type by name for scene files (scenery/register_types.cpp calls it).
void RegisterZolveySkyboxBlenderType();

}  // namespace zv
