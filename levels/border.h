#pragma once
// A wall of the level: the character's ends bounce off it with a splash; its
// middle only plays the contact animation.

#include "engine/core/component.h"

namespace zv {

class Border : public Component {
public:
    void OnCollisionEnter(const Collision& collision) override;
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterBorderType();

}  // namespace zv
