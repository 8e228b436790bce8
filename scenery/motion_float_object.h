#pragma once
// Rocks its object about its own forward axis and drifts it back and forth,
// a cloud or a floating prop. The steps are increments per frame, not
// scaled by the frame time: the extent grows with the frame rate, which is
// the look the content was tuned for.

#include "engine/core/component.h"

namespace zv {

class motionFloatObject : public Component {
public:
    float angleShift = 0;  // seconds
    float speed = 1;       // radians per second
    float swing = 1;       // degrees per frame
    float vertical = 0;    // world units per frame
    float horizontal = 0;  // world units per frame

    // This frame's steps.
    float angle = 0;
    float amplitude = 0;
    float oscillation = 0;

    void Update() override;
};

// Registers the type by name for scene files (scenery/register_types.cpp calls it).
void RegisterMotionFloatObjectType();

}  // namespace zv
