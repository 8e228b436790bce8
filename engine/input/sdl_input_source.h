#pragma once
// The live input source: SDL events of the window become engine input.
// Mouse button 1 and the first finger are the primary pointer; positions are
// pixels of the drawable with y going up. A finger's press is touch 0 as
// well; so is a press of the mouse when the machine has no touch screen,
// so that a mouse drag steers as a finger would. Keys A-Z, 0-9, Space, Escape and
// Return. Minimising the window, losing focus and the app going to the
// background send a pause notice; the way back sends a resume (each once).
// Closing the window (or the system asking to quit) sends quit. Events also
// reach ImGui while its context exists, and the screen size follows the
// window.

#include <functional>
#include <vector>

#include "engine/input/input_system.h"

struct SDL_Window;
union SDL_Event;

namespace zv {

class SdlInputSource : public InputSource {
public:
    explicit SdlInputSource(SDL_Window* window);
    void Poll(std::vector<InputEvent>& out) override;
    // One event as Poll sees it (tests).
    void Translate(const SDL_Event& e, std::vector<InputEvent>& out);
    // Whether the machine has a touch screen, asked at each mouse press
    // (SDL's touch devices by default; tests put in their own answer).
    void SetTouchScreenProbe(std::function<bool()> probe) { touchScreen = std::move(probe); }

private:
    void TranslateOne(const SDL_Event& e, std::vector<InputEvent>& out);
    Vec2 ToPixels(float windowX, float windowY) const;
    void Pause(bool paused, std::vector<InputEvent>& out);

    SDL_Window* window;
    std::function<bool()> touchScreen;
    long long primaryFinger = -1;
    bool pointerDown = false;
    bool paused = false;
    bool minimized = false, unfocused = false, background = false;
};

}  // namespace zv
