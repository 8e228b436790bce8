#pragma once
// What the player does this frame: the primary pointer (first touch or left
// mouse button), touch 0 (while the pointer's press is a touch) and keys. Positions are screen pixels with the
// origin at the bottom-left and y going up.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace zv {

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Escape,
    Return,
    Count
};
// "G", "7", "Space", "Escape", "Return"; None when unknown.
KeyCode KeyFromName(std::string_view name);
const char* KeyName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};
    Vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

// One raw event from a source, applied at the start of a frame.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Pause, Resume, Quit };
    Type type = Type::PointerMove;
    Vec2 position{0};
    KeyCode key = KeyCode::None;
    // On a PointerDown: the press is also touch 0 until it goes up (a
    // finger, or the mouse of a machine without a touch screen, so that a
    // drag steers as a finger would); false for a press of the mouse only.
    bool touch = true;
    // Seconds the event waited before it was applied (a frame, for pointer
    // events held back behind a press); 0 for one applied as it came.
    float waited = 0;
    // Game time at which it happened, within the frame that applies it (a
    // source that knows it sets it; otherwise it is the frame's own time).
    // Fixed-step readers act on it at that moment, not at the frame's edge.
    double time = -1;
    // Set once the press has been offered to the pointer captor: whether it
    // took it.
    bool claimDecided = false, claimed = false;
};

// A pointer event of the game's own (not claimed by the captor), in the
// order they happened, with the game time each happened at.
struct TimedPointer {
    InputEvent::Type type = InputEvent::Type::PointerMove;
    Vec2 position{0};
    double time = 0;
};

// The primary pointer as one of its readers sees it: pressed this frame,
// held, released this frame, and where it is.
struct PointerState {
    bool down = false, held = false, up = false;
    Vec2 position{0};
};

// Something drawn over the game (an advert view) that takes the presses
// landing on it, as a phone's native views do: told where a press goes
// down, it claims the press or not.
using PointerCaptor = std::function<bool(const Vec2& point)>;

class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec3 mousePosition();
    // How long the longest-waiting pointer event applied this frame waited:
    // what it reports happened that much before this frame.
    static float pointerWaited();
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);

    // A claimed press, from down to up, reaches only CapturedPointer(): the
    // game's pointer and touches never see it. Kept across Reset.
    static void SetPointerCaptor(PointerCaptor captor);
    static const PointerState& CapturedPointer();

    // The game's pointer events that happened in the frame now running
    // (the ones applied late behind a press included, at their own time).
    static const std::vector<TimedPointer>& pointerTimeline();
    // Records the events that came in this frame, before any is held
    // back: gives each its time (frameTime when it has none, clamped into
    // the frame from frameStart on) and offers each press to the captor.
    static void RecordTimeline(std::span<InputEvent> fresh, double frameStart, double frameTime);

    // Starts a new frame: clears the edges of the last one, then applies
    // the events in order.
    static void BeginFrame(const std::vector<InputEvent>& events);
    static void Reset();
};

}  // namespace zv
