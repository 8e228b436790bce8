#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "app/frame_driver.h"
#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_input_source.h"
#include "engine/render/display.h"
#include "engine/render/render_system.h"

namespace zv {

namespace {

// Pixels per CSS pixel at most: a phone's 3x screen would triple the
// fragments drawn per frame for little to see.
constexpr double kMaxPixelRatio = 2.0;
constexpr const char* kCanvas = "#canvas";

// The page's canvas as the window. The browser calls each frame (its
// animation frames); this paces them to the game's target frame rate, keeps
// the canvas's pixels matched to its size on the page, and starts the
// clock again after the tab was hidden (no frames run meanwhile), so the
// game resumes where it stopped instead of taking the hidden time as one
// frame.
class BrowserDriver : public FrameDriver {
public:
    bool Open(Engine& engine, const Options& o, std::string& error) override {
        DisplayOptions d;
        FitCanvas(d.width, d.height);
        d.title = Application::productName().empty() ? "Zolvey" : Application::productName();
        // The page's layout sizes the canvas; the driver sets its pixels.
        d.resizable = false;
        d.highDpi = false;
        RenderSystem::PrepareFonts();
        std::unique_ptr<Display> display = Display::Open(d, error);
        if (!display) return false;
        Debug::Log("Display: " + display->description());
        window = display->window();
        if (!engine.GetOrAddSystem<RenderSystem>().AttachDisplay(std::move(display), error)) return false;
        engine.GetOrAddSystem<InputSystem>().AddSource(std::make_unique<SdlInputSource>(window));
        this->engine = &engine;
        emscripten_set_visibilitychange_callback(this, false, OnVisibility);
        return true;
    }

    bool RunFrame(Engine& engine) override {
        double now = emscripten_get_now() / 1000.0;
        double period = 1.0 / double(Fps());
        // A display refreshing faster than the target (120 Hz) skips
        // frames; a little slack keeps a 60 Hz display from skipping any.
        if (!first && now - lastStart < period - 0.002) return true;
        float dt = first ? float(period) : float(now - lastStart);
        first = false;
        lastStart = now;
        Resize();
        engine.Frame(dt);
        // Settings written this frame reach the data folder now: there is no
        // thread to do it later.
        PlayerPrefs::FrameEnd();
        return true;
    }

private:
    static int Fps() {
        int fps = Application::targetFrameRate();
        return fps > 0 ? fps : 60;
    }

    // The canvas's size on the page in device pixels (at most kMaxPixelRatio
    // per CSS pixel).
    static void FitCanvas(int& width, int& height) {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
        width = std::max(64, int(std::lround(cssW * ratio)));
        height = std::max(64, int(std::lround(cssH * ratio)));
    }

    // Follows the page's layout: turning the phone or resizing the window.
    void Resize() {
        int w = 0, h = 0;
        FitCanvas(w, h);
        int cw = 0, ch = 0;
        SDL_GetWindowSize(window, &cw, &ch);
        if (w != cw || h != ch) SDL_SetWindowSize(window, w, h);
    }

    // A hidden tab gets no frames: one frame now lets the game hear of the
    // pause (SDL has queued it) and keep what it keeps then, before the page
    // sleeps; the first frame after it comes back starts the clock again.
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        auto* driver = static_cast<BrowserDriver*>(self);
        if (e->hidden && driver->engine) {
            driver->engine->Frame(1.0f / float(Fps()));
            PlayerPrefs::FrameEnd();
        }
        driver->first = true;
        return false;
    }

    SDL_Window* window = nullptr;
    Engine* engine = nullptr;
    bool first = true;
    double lastStart = 0;
};

}  // namespace

std::unique_ptr<FrameDriver> MakeWindowDriver(const Options&, std::string&) {
    return std::make_unique<BrowserDriver>();
}

}  // namespace zv
