#pragma once
// A level coin: each collider entering it adds one to the stored coin total
// until the coin is gone, a second after the first touch.

#include "engine/core/component.h"

namespace zv {

class Coin : public Component {
public:
    void OnTriggerEnter(Collider* other) override;
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterCoinType();

}  // namespace zv
