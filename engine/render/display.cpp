#include "engine/render/display.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <stb_image.h>

#include "engine/render/gl.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace zv {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The GL driver loads and unloads its own libraries; memory it keeps from
// an unloaded one cannot be told apart in a leak report. Under the address
// sanitizer every library loaded so far stays loaded.
void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void PinLoadedLibraries() {}
#endif

// Milliseconds since `since`, and `since` moved on to now.
double Lap(std::chrono::steady_clock::time_point& since) {
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - since).count();
    since = now;
    return ms;
}

bool DriverChosenByUser() {
    const char* v = std::getenv("SDL_VIDEODRIVER");
    return v && *v;
}

// On X11, EGL starts sooner than GLX (SDL's GLX set-up makes and drops a
// context of its own first). SDL reads it when video starts; set at the
// lowest priority, so that SDL_VIDEO_X11_FORCE_EGL in the environment
// still decides.
void PreferEgl(bool prefer) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, prefer ? "1" : "0", SDL_HINT_DEFAULT);
}

// With no session bus in the environment, libdbus (which SDL opens for
// the screen saver and input methods) would start dbus-launch from PATH,
// several times a run, leaving a daemon behind. "disabled:" makes it fail
// at once instead; a session bus that is there is left alone.
void NoSessionBusAutolaunch() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

bool EglChosenByUser() {
    const char* v = std::getenv(SDL_HINT_VIDEO_X11_FORCE_EGL);
    return v && *v;
}

// Set again whenever video restarts: SDL keeps them with its video state.
void SetGlAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // we draw into our own multisampled target
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// The window's own icon, so that task bars and window lists show the game's
// picture rather than a generic one.
void SetWindowIcon(SDL_Window* win, const std::string& file) {
    if (file.empty()) return;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(win, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

// The window and its current GL context, their times added to `times`;
// false with SDL's reason.
bool OpenWindow(const DisplayOptions& o, Uint32 flags, SDL_Window*& win, SDL_GLContext& context,
                std::chrono::steady_clock::time_point& lap, DisplayOpenTimes& times, std::string& error) {
    win = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    times.window += Lap(lap);
    if (!win) return error = std::string("cannot open a window: ") + SDL_GetError(), false;
    context = SDL_GL_CreateContext(win);
    if (context) SDL_GL_MakeCurrent(win, context);
    times.context += Lap(lap);
    if (!context) {
        error = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(win);
        win = nullptr;
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Display> Display::Open(const DisplayOptions& o, std::string& error) {
    auto lap = std::chrono::steady_clock::now();
    if (o.offscreen) {
        // Wins over SDL_VIDEODRIVER: a headless run never opens a window.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    PreferEgl(true);
    NoSessionBusAutolaunch();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Display> d(new Display());
    d->times.video = Lap(lap);
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string driverName = driver ? driver : "";
    d->isOffscreen = driverName == "offscreen" || driverName == "dummy";
    if (!o.offscreen && d->isOffscreen && !DriverChosenByUser()) {
        // SDL quietly falls back to offscreen drawing when no display server
        // answers; a windowed run must say so instead of showing nothing.
        error = "no display found (SDL fell back to its '" + driverName +
                "' video driver): set DISPLAY, run under xvfb-run, or use --headless";
        return nullptr;
    }

    SetGlAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (o.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable && !d->isOffscreen) flags |= SDL_WINDOW_RESIZABLE;
    bool opened = OpenWindow(o, flags, d->win, d->context, lap, d->times, error);
    if (!opened && driverName == "x11" && !EglChosenByUser()) {
        // No EGL for this display: video again, with GLX.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        PreferEgl(false);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start SDL video again for GLX: ") + SDL_GetError();
            return nullptr;
        }
        SetGlAttributes();
        opened = OpenWindow(o, flags, d->win, d->context, lap, d->times, error);
    }
    if (!opened) return nullptr;
    if (!d->isOffscreen) SetWindowIcon(d->win, o.iconFile);
    PinLoadedLibraries();
    // Frames are paced by the driver. In a browser the page's animation
    // frames pace them, and SDL would set the timing of a frame loop that
    // does not exist yet.
    if (driverName != "emscripten") SDL_GL_SetSwapInterval(0);
    d->offscreenW = o.width;
    d->offscreenH = o.height;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    d->info = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?") + ", SDL video driver " +
              driverName;
    if (driverName == "x11")
        d->info += SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE) ? " (EGL)" : " (GLX)";
    if (!version || std::strstr(version, "OpenGL ES 3") == nullptr) {
        error = "an OpenGL ES 3 context is needed, got " + d->info;
        return nullptr;
    }
    return d;
}

Display::~Display() {
    if (context) SDL_GL_DeleteContext(context);
    if (win) SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Display::DrawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(win, &w, &h);
    if (w <= 0 || h <= 0) {
        w = offscreenW;
        h = offscreenH;
    }
}

void Display::Swap() { SDL_GL_SwapWindow(win); }

}  // namespace zv

#if defined(__SANITIZE_ADDRESS__)
// Memory the system's libraries keep for the whole process (SDL's D-Bus
// connection, the GL driver's caches) is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libgallium\n"
           "leak:libglapi.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n";
}
#endif
