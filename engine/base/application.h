#pragma once
// The application as the game sees it: product name, frame-rate target,
// screen size, pause state and quitting.

#include <string>

namespace zv {

class Application {
public:
    // From the build settings ("productName").
    static std::string productName();
    static int targetFrameRate() { return targetFps; }
    static void SetTargetFrameRate(int fps) { targetFps = fps; }
    static bool isPaused() { return paused; }
    static void Quit() { quitRequested = true; }
    static bool quitRequestedFlag() { return quitRequested; }
    static void Reset();

private:
    friend class Engine;
    static inline int targetFps = -1;
    static inline bool paused = false;
    static inline bool quitRequested = false;
};

class Screen {
public:
    static int width() { return w; }
    static int height() { return h; }
    static void SetSize(int width, int height) {
        w = width;
        h = height;
    }

private:
    static inline int w = 540;
    static inline int h = 960;
};

}  // namespace zv
