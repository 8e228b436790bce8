#pragma once
// Pulses its object's x and y scale each physics step, an accent that
// breathes. The step is not scaled by the step time: at most magnitude/360
// a step, growing and shrinking in turn.

#include "engine/core/component.h"

namespace zv {

class motionStretch : public Component {
public:
    float speed = 1;      // radians per second
    float magnitude = 1;  // a step changes the scale by magnitude / 360 at most

    float change = 0;  // this step's change

    void FixedUpdate() override;
};

// Registers the type by name for scene files (scenery/register_types.cpp calls it).
void RegisterMotionStretchType();

}  // namespace zv
