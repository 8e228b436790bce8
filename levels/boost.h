#pragma once
// A boost pad: whatever passes through it sends the character along the
// pad's own up axis at a fixed speed.

#include "engine/core/component.h"

namespace zv {

class Boost : public Component {
public:
    void OnTriggerEnter(Collider* other) override;
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterBoostType();

}  // namespace zv
