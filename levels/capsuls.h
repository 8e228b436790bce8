#pragma once
// A capsule the character's ends bounce off; struck, it leaves its kinematic
// hold and falls, and a "Trigger" volume lets it pass through the level.

#include "engine/core/component.h"

namespace zv {

class Capsuls : public Component {
public:
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider* other) override;
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterCapsulsType();

}  // namespace zv
