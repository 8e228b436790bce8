#pragma once
// The smoothed frame time and frame rate, drawn in the top-left corner
// over everything. Measured in real time, so a paused game still shows
// what its frames cost.

#include <string>

#include "engine/core/component.h"

namespace zv {

class FPSDisplay : public Component {
public:
    float deltaTime = 0;  // smoothed frame time, seconds

    // "16.7 ms (60 fps)" for the current smoothed time.
    std::string Text() const;
    // The font size and label height for a screen h pixels high.
    static int FontSize(int h) { return h * 2 / 100; }

    void Update() override;
    void OnGUI() override;
};

// Registers the type by name for scene files (scenery/register_types.cpp calls it).
void RegisterFPSDisplayType();

}  // namespace zv
