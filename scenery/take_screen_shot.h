#pragma once
// Saves a numbered screenshot when G (screen size) or H (five times as
// large) goes down. Both share one counter, the stored setting "number",
// so file names never repeat across restarts.

#include <string>

#include "engine/core/component.h"

namespace zv {

class takeScreenShot : public Component {
public:
    std::string resolution;  // "1080X1920", the screen size of the last screenshot

    // The file name the next screenshot of this kind would get.
    std::string NextFileName(bool high) const;

    void Update() override;

private:
    void Take(bool high);
};

// Registers the type by name for scene files (scenery/register_types.cpp calls it).
void RegisterTakeScreenShotType();

}  // namespace zv
