#pragma once
// Runs the engine's frames: headless at a fixed frame time, or in a window.

#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "engine/core/engine.h"

namespace zv {

class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Gets ready to run (opens the window); false with the reason.
    virtual bool Open(Engine& engine, const Options& options, std::string& error) = 0;
    // Runs one frame; false once the program should stop (window closed).
    virtual bool RunFrame(Engine& engine) = 0;
    // After the last frame (final screenshot); false with the reason.
    virtual bool Close(Engine& engine, const Options& options, std::string& error) { return true; }
};

// Frames of 1/60 s, or of the given durations in turn (repeated).
std::unique_ptr<FrameDriver> MakeHeadlessDriver(std::vector<float> frameTimes = {});
// The window driver, or none with the reason when this build cannot open
// one.
std::unique_ptr<FrameDriver> MakeWindowDriver(const Options& options, std::string& error);

}  // namespace zv
