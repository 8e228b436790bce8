#pragma once
// A bonus cube: the character coming to rest on it is stopped and frozen,
// the number written on the cube flies as coins into the coin total, and
// the level completes 4 seconds later. Pays out once.

#include "engine/core/component.h"

namespace zv {

class CoinsEarnCubes : public Component {
public:
    bool once = false;

    // The coins written on the cube: its child 0's 3D label as a decimal
    // integer (0, with a log line, when the label holds none).
    int LabelCoins() const;

    void OnCollisionStay(const Collision& collision) override;
    void OnTriggerEnter(Collider* other) override;

private:
    void Payout(const Collision& collision);
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterCoinsEarnCubesType();

}  // namespace zv
