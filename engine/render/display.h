#pragma once
// The window and its OpenGL ES 3.0 context (SDL2). Windowed runs open a
// real window and fail with a clear reason when there is no display
// server; offscreen runs (headless screenshots) use SDL's offscreen EGL
// driver and need no display at all.

#include <memory>
#include <string>

struct SDL_Window;

namespace zv {

struct DisplayOptions {
    int width = 540;
    int height = 960;
    std::string title = "Zolvey";
    bool offscreen = false;
    bool resizable = true;
    // Drawing at the screen's own pixel density (the window's size is then
    // in points); off when the caller sizes the drawing surface itself.
    bool highDpi = true;
    // A PNG for the window's icon (_NET_WM_ICON on X11); empty or unreadable:
    // the desktop's default.
    std::string iconFile;
};

// Milliseconds the parts of opening a display took.
struct DisplayOpenTimes {
    double video = 0;    // the SDL video subsystem
    double window = 0;   // the window
    double context = 0;  // the GL context, made current
};

class Display {
public:
    static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string& error);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    SDL_Window* window() const { return win; }
    void* glContext() const { return context; }
    bool offscreen() const { return isOffscreen; }
    // Pixels of the surface drawn into.
    void DrawableSize(int& width, int& height) const;
    void Swap();
    // "OpenGL ES 3.2 Mesa ..." and the SDL video driver in use.
    const std::string& description() const { return info; }
    const DisplayOpenTimes& openTimes() const { return times; }

private:
    Display() = default;
    SDL_Window* win = nullptr;
    void* context = nullptr;
    bool isOffscreen = false;
    int offscreenW = 0, offscreenH = 0;
    std::string info;
    DisplayOpenTimes times;
};

}  // namespace zv
