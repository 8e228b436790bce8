#pragma once
// Makes one body heavy while the screen (or the left mouse button) is held,
// to try the physics by hand. The mass is written every frame, so a value
// set elsewhere does not last.

#include "engine/core/component.h"

namespace zv {

class Rigidbody;

class TestControl : public Component {
public:
    Ref<Rigidbody> weight;

    void Update() override;
};

// Registers the type by name for scene files (scenery/register_types.cpp calls it).
void RegisterTestControlType();

}  // namespace zv
