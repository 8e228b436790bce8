#include "simulated_person.h"

#include <algorithm>
#include <cmath>

#include "engine/base/application.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trajectory_predictor.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "road/landing_marker.h"

namespace zv {

namespace {
constexpr float kStartSwipe = 320;   // pixels: a first drag must pass 200
constexpr float kSwipeTime = 0.25f;  // seconds the first drag takes
constexpr float kFirstHold = 0.8f;   // a push from standing: the key sinks, then goes
constexpr float kRestLook = 0.5f;    // sitting still this long: push from standing
constexpr float kShortestHold = 0.1f;
constexpr float kTakeOffWait = 0.6f;
constexpr float kReadResult = 1.5f;  // the result panel is read, then NEXT
}  // namespace

bool HabitFromName(const std::string& name, TouchHabit& out) {
    for (TouchHabit h : {TouchHabit::Taught, TouchHabit::Late, TouchHabit::Early, TouchHabit::AtTheFall}) {
        if (name == HabitName(h)) return out = h, true;
    }
    return false;
}

const char* HabitName(TouchHabit habit) {
    switch (habit) {
        case TouchHabit::Taught:
            return "taught";
        case TouchHabit::Late:
            return "late";
        case TouchHabit::Early:
            return "early";
        case TouchHabit::AtTheFall:
            return "fall";
    }
    return "?";
}

// The taught moment is what the README says; people who follow it let go a
// little either side. Late players lift as it lands, early ones a third of
// a second before; those who press at the fall let go at the taught moment.
float SimulatedPerson::ReleaseLead(TouchHabit habit) {
    switch (habit) {
        case TouchHabit::Taught:
        case TouchHabit::AtTheFall:
            return 0.15f;
        case TouchHabit::Late:
            return 0.03f;
        case TouchHabit::Early:
            return 0.3f;
    }
    return 0.15f;
}

SimulatedPerson::SimulatedPerson(TouchHabit habit, uint64_t seed, PersonTiming timing)
    : habit(habit), how(timing), rng(seed * 7919 + uint64_t(habit)) {
    seen.reserve(64);
}

float SimulatedPerson::Error() {
    std::normal_distribution<float> d(0.0f, how.jitter);
    return d(rng);
}

// A finger moves at its own moment, inside the frame now starting.
static double InFrame(double meant) {
    const double now = Time::timeAsDouble();
    return std::clamp(meant, now - double(Time::deltaTime()), now);
}

void SimulatedPerson::Press(std::vector<InputEvent>& out, double meant) {
    touchAt = {Screen::width() * 0.5f, Screen::height() * 0.45f};
    InputEvent e{InputEvent::Type::PointerDown, touchAt};
    e.time = pressedAt = InFrame(meant);
    out.push_back(e);
    down = true;
    ++pressCount;
}

void SimulatedPerson::Release(std::vector<InputEvent>& out, double meant) {
    if (!down) return;
    InputEvent e{InputEvent::Type::PointerUp, touchAt};
    e.time = InFrame(meant);
    out.push_back(e);
    down = false;
}

void SimulatedPerson::Enter(Phase next, double at) {
    phase = next;
    phaseStart = at;
    if (next == Phase::Aiming) {
        cueAt = -1;
        pressError = Error();
        releaseError = Error();
    }
}

// The result panel's NEXT button: read the result, then tap it.
bool SimulatedPerson::ResultScreen(std::vector<InputEvent>& out) {
    const double now = Time::timeAsDouble();
    if (tapping) {
        out.push_back({InputEvent::Type::PointerUp, touchAt});
        tapping = false;
        return true;
    }
    RectTransform* button = nullptr;
    Engine::Get().ComponentsOfType<Button>().ForEach([&](Button* b) {
        if (!button && b->interactable) button = b->GetComponent<RectTransform>();
    });
    if (!button) {
        resultSince = -1;
        return false;
    }
    Release(out, now);
    if (resultSince < 0) resultSince = now;
    if (now - resultSince >= kReadResult) {
        touchAt = button->screenRect().center();
        out.push_back({InputEvent::Type::PointerDown, touchAt});
        tapping = true;
        resultSince = -1;
        Enter(Phase::Waiting, now);
    }
    return true;
}

void SimulatedPerson::Poll(std::vector<InputEvent>& out) {
    Engine* engine = Engine::TryGet();
    GameObject* runner = engine ? engine->FindWithTag("Player") : nullptr;
    Rigidbody* rb = runner ? runner->GetComponent<Rigidbody>() : nullptr;
    TrajectoryPredictor* tp = runner ? runner->GetComponent<TrajectoryPredictor>() : nullptr;
    const double now = Time::timeAsDouble();
    if (!rb || !tp) {
        Release(out, now);
        Enter(Phase::Waiting, now);
        seen.clear();
        return;
    }
    if (ResultScreen(out)) return;
    LandingMarker* marker = nullptr;
    engine->ComponentsOfType<LandingMarker>().ForEach([&](LandingMarker* m) { marker = marker ? marker : m; });
    // The screen shows the last physics step and the arc drawn from it.
    Seen look;
    look.at = Time::fixedTimeAsDouble();
    look.vy = rb->velocity().y;
    if (tp->hitSomething()) look.landing = look.at + double(tp->timeToHit());
    look.due = marker && marker->isDue();
    look.grounded = tp->hitSomething() && Distance(tp->hitInfo().point, runner->transform().position()) < 1.2f;
    seen.push_back(look);
    while (seen.size() > 1 && seen[1].at <= look.at - how.reaction + 1e-6) seen.pop_front();
    const Seen s = seen.front();  // what this person has taken in by now
    const double inPhase = now - phaseStart;
    switch (phase) {
        case Phase::Waiting:
            if (!s.grounded && s.vy < 0) {
                Enter(Phase::Aiming, now);
            } else if (!s.grounded || std::fabs(s.vy) > 1.5f) {
                phaseStart = now;  // still moving: not yet sitting on the road
            } else if (inPhase >= kRestLook + how.reaction) {
                Press(out, now);
                Enter(Phase::Starting, pressedAt);
                swipeFrom = touchAt.x;
            }
            break;
        case Phase::Starting:
            if (touchAt.x < swipeFrom + kStartSwipe) {
                touchAt.x = swipeFrom + kStartSwipe * std::min(1.0f, float(inPhase) / kSwipeTime);
                out.push_back({InputEvent::Type::PointerMove, touchAt});
            }
            if (inPhase >= kFirstHold + releaseError) {
                Release(out, phaseStart + kFirstHold + releaseError);
                Enter(Phase::Released, now);
            }
            break;
        case Phase::Aiming: {
            if (s.at < phaseStart) break;  // nothing taken in since the last take-off yet
            const bool cue = habit == TouchHabit::AtTheFall ? s.vy < 0 : s.due;
            if (cue && cueAt < 0) cueAt = now;  // taken in a reaction time after it showed
            if (cueAt >= 0 && now >= cueAt + pressError) {
                Press(out, cueAt + pressError);  // the finger follows with its own error
                Enter(Phase::Holding, pressedAt);
            } else if (cueAt < 0 && s.grounded && std::fabs(s.vy) < 1.5f) {
                Enter(Phase::Waiting, now);  // the bounce died
            }
            break;
        }
        case Phase::Holding: {
            // Let go at the habit's moment before the landing the arc shows,
            // or, when that has passed unnoticed, as soon as the runner is
            // seen going up again.
            double meant = std::max(s.landing - ReleaseLead(habit) + releaseError, pressedAt + kShortestHold);
            if (s.at > pressedAt && s.vy > 1) meant = std::min(meant, now);
            if (now >= meant) {
                Release(out, meant);
                Enter(Phase::Released, now);
            }
            break;
        }
        case Phase::Released:
            if (s.vy > 1 || inPhase > kTakeOffWait) Enter(Phase::Aiming, now);
            break;
    }
}

}  // namespace zv
