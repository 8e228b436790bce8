#pragma once
// Spins its object about the world vertical (a coin, a pick-up).

#include "engine/core/component.h"

namespace zv {

class ZolveyRotateVertical : public Component {
public:
    float degreePerSecond = 0;

    void Update() override;
};

}  // namespace zv
