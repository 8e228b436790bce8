/*
 * Holds the current frame's pointer and key state in one file-wide object, which the Input getters
 * read. InputSystem runs RecordTimeline first on newly arrived events, to fix their times and ask
 * the captor about new presses. BeginFrame then clears the last frame's edges and folds the events
 * in order into the state through Press, Move and Release. A claimed press is kept in fields of
 * its own until it goes up.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>

namespace zv {

namespace {

struct State {
    bool held = false, down = false, up = false;
    bool touch = true;  // the press is touch 0 as well
    Vec2 position{0}, lastPosition{0};
    float pointerWaited = 0;
    PointerState captured;  // a press claimed by the captor, kept from the fields above
    std::vector<TimedPointer> timeline;
    bool timelineHeld = false, timelineClaimed = false;  // the press as the timeline saw it
    std::array<bool, size_t(KeyCode::Count)> keys{}, keysDown{};
};
State state;
PointerCaptor captor;

// The answer RecordTimeline stored on the press is used when there is one, so the timeline and the
// pointer state agree even if the press is applied later. Otherwise the captor is asked here.
bool Claims(const InputEvent& e) {
    if (e.claimDecided) return e.claimed;
    return captor && captor(e.position);
}

void Press(const InputEvent& e) {
    // Only a press that starts with nothing held can be claimed. A second down during a press
    // never changes its owner: it just moves the pointer already held and sets no new edge.
    if (!state.held && !state.captured.held && Claims(e)) {
        state.captured.down = state.captured.held = true;
    }
    if (state.captured.held) {
        state.captured.position = e.position;
        return;
    }
    if (!state.held) {
        state.down = true;
        state.held = true;
        state.touch = e.touch;
        state.lastPosition = e.position;  // no movement on the first frame
    }
    state.position = e.position;
}

void Move(const InputEvent& e) {
    if (state.captured.held) {
        state.captured.position = e.position;
    } else {
        state.position = e.position;
    }
}

void Release(const InputEvent& e) {
    if (state.captured.held) {
        state.captured.up = true;
        state.captured.held = false;
        state.captured.position = e.position;
        return;
    }
    // Not held in the frame it goes up, as on the platforms.
    if (state.held) state.up = true;
    state.held = false;
    state.position = e.position;
}

// Indexed by KeyCode value, so the order must match the enum.
const char* const kKeyNames[] = {"None", "A", "B", "C", "D", "E", "F", "G", "H", "I",     "J",      "K",     "L", "M",
                                 "N",    "O", "P", "Q", "R", "S", "T", "U", "V", "W",     "X",      "Y",     "Z", "0",
                                 "1",    "2", "3", "4", "5", "6", "7", "8", "9", "Space", "Escape", "Return"};

}  // namespace

KeyCode KeyFromName(std::string_view name) {
    for (int i = 1; i < int(KeyCode::Count); ++i) {
        if (name == kKeyNames[i]) return KeyCode(i);
    }
    // Single letters also match in lower case: "g" is 6 past 'a' and A is 1, which gives 7, the
    // value of G.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return KeyCode(int(KeyCode::A) + (name[0] - 'a'));
    return KeyCode::None;
}

const char* KeyName(KeyCode key) {
    int i = int(key);
    return i >= 0 && i < int(KeyCode::Count) ? kKeyNames[i] : "None";
}

bool Input::GetMouseButtonDown(int button) { return button == 0 && state.down; }
bool Input::GetMouseButton(int button) { return button == 0 && state.held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && state.up; }
float Input::pointerWaited() { return state.pointerWaited; }
Vec3 Input::mousePosition() { return {state.position.x, state.position.y, 0}; }

// The one-finger game's primary touch.
int Input::touchCount() { return (state.held || state.up) && state.touch ? 1 : 0; }

Touch Input::GetTouch(int index) {
    Touch t;
    t.fingerId = 0;
    t.position = state.position;
    t.deltaPosition = state.position - state.lastPosition;
    if (state.down) {
        t.phase = TouchPhase::Began;
    } else if (state.up) {
        t.phase = TouchPhase::Ended;
    } else {
        t.phase = glm::length(t.deltaPosition) > 0 ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    return t;
}

bool Input::GetKeyDown(KeyCode key) { return key != KeyCode::None && state.keysDown[size_t(key)]; }
bool Input::GetKey(KeyCode key) { return key != KeyCode::None && state.keys[size_t(key)]; }

const std::vector<TimedPointer>& Input::pointerTimeline() { return state.timeline; }

void Input::RecordTimeline(std::span<InputEvent> fresh, double frameStart, double frameTime) {
    state.timeline.clear();
    double last = frameStart;
    for (InputEvent& e : fresh) {
        using T = InputEvent::Type;
        if (e.type != T::PointerDown && e.type != T::PointerMove && e.type != T::PointerUp) continue;
        // In order and inside the frame: a clock that disagrees a little
        // with the frame's cannot put an event before the last one.
        e.time = e.time < 0 ? frameTime : std::clamp(e.time, last, frameTime);
        // Each event's time is the lower bound for the next. In a frame from 10.00 to 10.02, times
        // 9.99, 10.01 and 10.005 become 10.00, 10.01 and 10.01. std::clamp needs frameStart to be
        // no later than frameTime.
        last = e.time;
        if (e.type == T::PointerDown && !state.timelineHeld) {
            e.claimed = captor && captor(e.position);
            e.claimDecided = true;
            state.timelineHeld = true;
            state.timelineClaimed = e.claimed;
        }
        // Worked out before the up clears timelineHeld, so that the up is recorded with its press.
        // Moves with nothing pressed, and an up without a press, are left out.
        const bool game = state.timelineHeld && !state.timelineClaimed;
        if (e.type == T::PointerUp) state.timelineHeld = false;
        if (game) state.timeline.push_back({e.type, e.position, e.time});
    }
}

void Input::BeginFrame(const std::vector<InputEvent>& events) {
    state.down = state.up = false;
    state.captured.down = state.captured.up = false;
    // Taken before any event is applied, so GetTouch's delta covers the whole frame: from (100,
    // 200) through two moves to (100, 230) gives (0, 30).
    state.lastPosition = state.position;
    state.keysDown.fill(false);
    state.pointerWaited = 0;
    for (const InputEvent& e : events) {
        if (e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::PointerMove ||
            e.type == InputEvent::Type::PointerUp) {
            state.pointerWaited = std::max(state.pointerWaited, e.waited);
        }
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                Press(e);
                break;
            case InputEvent::Type::PointerMove:
                Move(e);
                break;
            case InputEvent::Type::PointerUp:
                Release(e);
                break;
            case InputEvent::Type::KeyDown:
                // A repeated KeyDown for a key already held gives no second edge. A KeyUp later in
                // the same frame leaves keysDown set, so a quick tap is still seen by GetKeyDown.
                if (!state.keys[size_t(e.key)]) state.keysDown[size_t(e.key)] = true;
                state.keys[size_t(e.key)] = true;
                break;
            case InputEvent::Type::KeyUp:
                state.keys[size_t(e.key)] = false;
                break;
            default:
                break;
        }
    }
}

// Held keys and presses, the captured one included, are forgotten, so an up that arrives
// afterwards raises no up edge.
void Input::Reset() {
    std::vector<TimedPointer> keep = std::move(state.timeline);
    keep.clear();
    state = State{};
    state.timeline = std::move(keep);  // its room, so that touches in play allocate nothing
}

void Input::SetPointerCaptor(PointerCaptor c) { captor = std::move(c); }
const PointerState& Input::CapturedPointer() { return state.captured; }

}  // namespace zv
