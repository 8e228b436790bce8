#pragma once
// A breakable cube: struck by an end of the character it bounces the
// character away, bursts and shrinks to nothing (it stays in the scene).

#include "engine/core/component.h"

namespace zv {

class Cube_Moveable : public Component {
public:
    void OnCollisionEnter(const Collision& collision) override;
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterCubeMoveableType();

}  // namespace zv
