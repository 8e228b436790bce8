/*
 * Drains SDL's event queue on each poll and turns it into engine events. Each SDL event passes
 * through Translate, which has TranslateOne append the results and then stamps them with game
 * time. State kept between events decides whether the mouse or a finger owns the single pointer,
 * and whether the app is paused. Once the queue is empty, Poll brings Screen in line with the
 * window's drawable size.
 */
#include "engine/input/sdl_input_source.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include "engine/base/application.h"
#include "engine/base/time.h"

namespace zv {

namespace {

KeyCode KeyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + int(k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + int(k - SDLK_0));
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        // Both enter keys share one KeyCode, so letting go of either one ends the held state in
        // Input.
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        default:
            return KeyCode::None;
    }
}

InputEvent Event(InputEvent::Type type, Vec2 position = Vec2(0), KeyCode key = KeyCode::None) {
    InputEvent e;
    e.type = type;
    e.position = position;
    e.key = key;
    return e;
}

// The game time at which SDL saw the event: the frame's time less how long
// ago it came (SDL stamps events in milliseconds of its own clock).
double GameTimeOf(Uint32 stamp) {
    const Uint32 age = SDL_GetTicks() - stamp;  // wraps correctly past 49 days
    // At game time 12.000, an event 5 ms old gives 11.995.
    return Time::timeAsDouble() - double(age) / 1000.0;
}

}  // namespace

SdlInputSource::SdlInputSource(SDL_Window* window)
    : window(window), touchScreen([] { return SDL_GetNumTouchDevices() > 0; }) {}

Vec2 SdlInputSource::ToPixels(float x, float y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    // Window units can differ from drawable pixels on high-density displays. For a 400x800 window
    // with an 800x1600 drawable, (100, 200) becomes (200, 1600 - 400), which is (200, 1200).
    float sx = ww > 0 ? float(dw) / float(ww) : 1, sy = wh > 0 ? float(dh) / float(wh) : 1;
    if (dh <= 0) dh = Screen::height();
    return {x * sx, float(dh) - y * sy};
}

void SdlInputSource::Pause(bool wantPaused, std::vector<InputEvent>& out) {
    if (wantPaused == paused) return;
    paused = wantPaused;
    out.push_back(Event(paused ? InputEvent::Type::Pause : InputEvent::Type::Resume));
}

void SdlInputSource::Poll(std::vector<InputEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e, out);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // A zero size is skipped, so Screen keeps the size it had.
    if (w > 0 && h > 0 && (w != Screen::width() || h != Screen::height())) Screen::SetSize(w, h);
}

void SdlInputSource::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    // The list may already hold events from other sources; only those added by this call are
    // stamped.
    const size_t before = out.size();
    TranslateOne(e, out);
    for (size_t i = before; i < out.size(); ++i) out[i].time = GameTimeOf(e.common.timestamp);
}

void SdlInputSource::TranslateOne(const SDL_Event& e, std::vector<InputEvent>& out) {
    if (ImGui::GetCurrentContext()) ImGui_ImplSDL2_ProcessEvent(&e);
    using T = InputEvent::Type;
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            out.push_back(Event(T::Quit));
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background = true;
            Pause(true, out);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background = false;
            // Coming to the foreground clears only this one reason. If focus was lost as well, the
            // pause lasts until SDL_WINDOWEVENT_FOCUS_GAINED.
            Pause(minimized || unfocused, out);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:  // a browser tab in the background
                    minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimized = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    unfocused = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused = false;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    out.push_back(Event(T::Quit));
                    break;
                default:
                    return;
            }
            // Any one of the three reasons is enough to pause, and a resume needs all of them
            // cleared. After a close the flags are unchanged, so Pause sends nothing.
            Pause(minimized || unfocused || background, out);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; SDL's mouse copies of them are skipped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || primaryFinger >= 0) break;
            // While this is true a new finger cannot become the primary one, and while a finger is
            // primary the mouse is ignored, so the two never drive one press together.
            pointerDown = e.type == SDL_MOUSEBUTTONDOWN;
            out.push_back(
                Event(pointerDown ? T::PointerDown : T::PointerUp, ToPixels(float(e.button.x), float(e.button.y))));
            if (pointerDown) out.back().touch = !touchScreen || !touchScreen();
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || primaryFinger >= 0) break;
            out.push_back(Event(T::PointerMove, ToPixels(float(e.motion.x), float(e.motion.y))));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            // SDL gives finger positions as 0 to 1 across the window, so they are scaled to window
            // units before ToPixels: 0.25 of a window 400 wide is 100.
            Vec2 at = ToPixels(e.tfinger.x * float(ww), e.tfinger.y * float(wh));
            long long id = (long long)e.tfinger.fingerId;
            // A finger that lands while the pointer is taken is ignored until it lifts, even if
            // the first finger goes up before it.
            if (e.type == SDL_FINGERDOWN && primaryFinger < 0 && !pointerDown) {
                primaryFinger = id;
                out.push_back(Event(T::PointerDown, at));
            } else if (id == primaryFinger && e.type == SDL_FINGERMOTION) {
                out.push_back(Event(T::PointerMove, at));
            } else if (id == primaryFinger && e.type == SDL_FINGERUP) {
                primaryFinger = -1;
                out.push_back(Event(T::PointerUp, at));
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            KeyCode k = KeyFromSdl(e.key.keysym.sym);
            if (k != KeyCode::None) out.push_back(Event(e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp, Vec2(0), k));
            break;
        }
        default:
            break;
    }
}

}  // namespace zv
