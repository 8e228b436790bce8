#pragma once
// The finish line: the end of the character that touches it launches the
// character at one of the given speeds, the camera swings aside, steering
// stops and the final spin starts.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace zv {

class FinishLines : public Component {
public:
    std::vector<int32_t> speed{40, 50, 60};

    void OnCollisionEnter(const Collision& collision) override;
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterFinishLinesType();

}  // namespace zv
