#pragma once
// A simulated new player of the road game, closed loop: it looks at what
// the screen shows (the runner and its motion, the landing marker, the
// predicted arc), sees it a reaction time late, and touches through the
// same input path as a person, with a timing error of its own on every
// press and release. Each habit is one way people time their touches.

#include <random>
#include <string>

#include "engine/base/ring_queue.h"
#include "engine/input/input_system.h"

namespace zv {

enum class TouchHabit {
    Taught,    // press when the marker turns red, let go at the moment the README teaches
    Late,      // let go just before the landing
    Early,     // let go well before the landing
    AtTheFall  // press as soon as the runner starts to fall
};

// "taught", "late", "early", "fall"; false when unknown.
bool HabitFromName(const std::string& name, TouchHabit& out);
const char* HabitName(TouchHabit habit);

struct PersonTiming {
    float reaction = 0.25f;  // seconds from what happens to acting on it
    float jitter = 0.05f;    // standard deviation of each touch's moment
};

class SimulatedPerson : public InputSource {
public:
    SimulatedPerson(TouchHabit habit, uint64_t seed, PersonTiming timing);
    void Poll(std::vector<InputEvent>& out) override;
    int presses() const { return pressCount; }
    const PersonTiming& timing() const { return how; }

    // What each habit aims at, in seconds before the landing the arc shows.
    static float ReleaseLead(TouchHabit habit);

private:
    enum class Phase { Waiting, Starting, Aiming, Holding, Released };
    struct Seen {
        double at = 0;
        double landing = 1e9;  // when the arc meets the road
        float vy = 0;          // the runner's motion on screen
        bool due = false;      // the marker is red
        bool grounded = false;
    };

    bool ResultScreen(std::vector<InputEvent>& out);
    void Press(std::vector<InputEvent>& out, double meant);
    void Release(std::vector<InputEvent>& out, double meant);
    void Enter(Phase next, double at);
    float Error();

    TouchHabit habit;
    PersonTiming how;
    std::mt19937_64 rng;
    RingQueue<Seen> seen;
    Phase phase = Phase::Waiting;
    double phaseStart = 0, pressedAt = 0, resultSince = -1, cueAt = -1;
    float pressError = 0, releaseError = 0;
    Vec2 touchAt{0};
    float swipeFrom = 0;
    bool down = false, tapping = false;
    int pressCount = 0;
};

}  // namespace zv
