#pragma once
// The drawing system. Each frame, after the frame's updates:
//   Draw():     advances particles and trails (always, so headless runs
//               behave the same), then - when a display is attached - draws
//               every camera's view of the scene and opens the ImGui frame
//               (gui_frame.h) for the UI, which draws inside it.
//   FrameEnd(): renders the ImGui draw data and screen-space particles,
//               takes the screenshots asked for this frame, shows the frame.
// With no display (headless runs, unit tests) nothing is drawn and no GL is
// touched.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace zv {

class DebugLines;
class Display;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int cameras = 0;
    // Texels of the sun's shadow map drawn this frame (none when the map
    // drawn before still holds).
    int shadowTexels = 0;
    // Shader variants built while drawing this frame (none once a scene
    // has loaded: they are built with it).
    int shadersBuilt = 0;
    // Nothing but a clear colour and the interface: drawn in the window
    // itself, with no multisampled picture to resolve and copy.
    bool straightToWindow = false;
};

class RenderSystem : public EngineSystem {
public:
    static constexpr int kPriority = 50;

    RenderSystem();
    ~RenderSystem() override;
    int Priority() const override { return kPriority; }
    void Draw() override;
    void FrameEnd() override;
    bool ApplySceneSettings(const nlohmann::json& settings, std::string& error) override;
    void SceneLoaded() override;

    // Takes the window and its GL context: frames are drawn from now on.
    // False with the reason when the GL resources cannot be made.
    bool AttachDisplay(std::unique_ptr<Display> display, std::string& error);
    // Starts getting the interface's fonts ready on a worker thread, so that
    // it overlaps opening the display (AttachDisplay waits for it). The
    // screen's size picks the sizes baked; 0 leaves that to the display.
    static void PrepareFonts(int width = 0, int height = 0);
    Display* display() const;
    bool HasDisplay() const { return display() != nullptr; }
    // Milliseconds the last AttachDisplay spent on the scene's shaders and
    // on the UI layer.
    struct AttachTimes {
        double shaders = 0, ui = 0;
    };
    const AttachTimes& attachTimes() const;

    // Saves the last frame drawn (at screen size) as a PNG file.
    bool SaveLastFrame(const std::string& path, std::string& error);
    // The last frame drawn, RGBA rows from the top; false if none yet.
    bool ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    // Queued by ScreenCapture; taken at the end of this frame.
    void RequestScreenshot(const std::string& path, int sizeFactor);

    const RenderStats& stats() const;
    // The debug lines it draws (engine/base/debug_draw.h).
    const DebugLines& debugLines() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

}  // namespace zv
