#pragma once
// Spins its object about the world vertical (a coin, a pick-up).

#include "engine/core/component.h"

namespace zv {

class ZolveyRotateVertical : public Component {
public:
    float degreePerSecond = 0;

    void Update() override;
};

// Registers the type by name for scene files (scenery/register_types.cpp calls it).
void RegisterZolveyRotateVerticalType();

}  // namespace zv
