#pragma once
// The level camera: eases after the character in x and y each physics step,
// keeping its own depth; at the finish line it swings aside to watch the
// character fly onto the bonus cubes.

#include "engine/core/component.h"

namespace zv {

class CameraFollow : public Component {
public:
    float offcet_X = 0;
    float offcet_Y = 0;
    float speed = 0;
    float extraOffecet_X = 0;
    float extraOffecet_Y = 0;

    void RotateCamera();

    void Start() override;
    void FixedUpdate() override;
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterCameraFollowType();

}  // namespace zv
