/*
 * Runs the engine in a desktop window. Open creates the display, gives it to the render system and
 * adds an input source for its window. RunFrame then measures the time since its last call, runs
 * one engine frame and sleeps out the rest of the period. Close writes the last frame to a file
 * when the options name one.
 */
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/frame_driver.h"
#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_input_source.h"
#include "engine/render/display.h"
#include "engine/render/render_system.h"

namespace zv {

namespace {

using Clock = std::chrono::steady_clock;

// The program's icon: installed beside the content (share/icons next to
// share/zolvey), or in the source tree beside assets/.
std::string WindowIconFile() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Canonical gives an absolute path with links resolved and no trailing slash, so parent_path()
    // below is the real neighbour. It fails when the folder does not exist, and the window then
    // gets no icon file.
    fs::path content = fs::canonical(Paths::AssetsDir(), ec);
    if (ec) return "";
    for (const fs::path& icon : {content.parent_path() / "icons/hicolor/48x48/apps/zolvey.png",
                                 content.parent_path() / "packaging/icons/zolvey-48.png"}) {
        if (fs::is_regular_file(icon, ec)) return icon.string();
    }
    return "";
}

// A real window: frames run at the application's target frame rate (60 when
// none is set), each with the real time since the last one.
class WindowDriver : public FrameDriver {
public:
    bool Open(Engine& engine, const Options& o, std::string& error) override {
        DisplayOptions d;
        d.width = o.width;
        d.height = o.height;
        d.title = Application::productName().empty() ? "Zolvey" : Application::productName();
        d.iconFile = WindowIconFile();
        RenderSystem::PrepareFonts(d.width, d.height);
        std::unique_ptr<Display> display = Display::Open(d, error);
        if (!display) return false;
        Debug::Log("Display: " + display->description());
        // Taken before the display is moved into the render system, because the input source still
        // needs the window.
        SDL_Window* window = display->window();
        if (!engine.GetOrAddSystem<RenderSystem>().AttachDisplay(std::move(display), error)) return false;
        engine.GetOrAddSystem<InputSystem>().AddSource(std::make_unique<SdlInputSource>(window));
        return true;
    }

    bool RunFrame(Engine& engine) override {
        Clock::time_point start = Clock::now();
        // The first frame has no earlier start to measure from, so it takes one target period,
        // 1/60 s at 60 fps.
        float dt = first ? 1.0f / float(Fps()) : std::chrono::duration<float>(start - lastStart).count();
        first = false;
        lastStart = start;
        engine.Frame(dt);
        // Sleeps until a point counted from the frame's start, so the work counts towards the
        // period: at 60 fps a 5 ms frame sleeps about 11.7 ms. A frame that overran returns at
        // once, and its extra time shows in the next dt.
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / double(Fps()))));
        return true;
    }

    bool Close(Engine& engine, const Options& o, std::string& error) override {
        if (o.screenshot.empty()) return true;
        RenderSystem* rs = engine.GetSystem<RenderSystem>();
        if (!rs || !rs->SaveLastFrame(o.screenshot, error)) {
            // SaveLastFrame did not run in this case, so the reason has to be set here; otherwise
            // its own message is kept.
            if (!rs) error = "nothing was drawn";
            error = "screenshot " + o.screenshot + " not saved: " + error;
            return false;
        }
        Debug::Log("Screenshot saved: " + o.screenshot);
        return true;
    }

private:
    static int Fps() {
        // Zero or a negative rate falls back to 60, which also keeps the divisions by Fps() from
        // meeting zero.
        int fps = Application::targetFrameRate();
        return fps > 0 ? fps : 60;
    }
    bool first = true;
    Clock::time_point lastStart;
};

}  // namespace

std::unique_ptr<FrameDriver> MakeWindowDriver(const Options&, std::string&) { return std::make_unique<WindowDriver>(); }

}  // namespace zv
