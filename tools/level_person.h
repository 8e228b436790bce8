#pragma once
// A simulated person playing the level game through the same input path as
// a finger. It acts only on what the screen shows (the character's place and
// tilt, the pieces in view, the panels), a quarter of a second after the
// screen showed it, with a finger that moves at a limited speed. Habits:
//  - LeanRight keeps the character leaning right, the way to the finish:
//    steeper before a wall it sees, flatter under a ceiling, and when the
//    character sits still it lifts the tilt to get an end down.
//  - DragOnceHold drops the character, drags left once and holds the finger
//    still from then on.
// Both press the R button when nothing has moved forward for a while, and
// NEXT on the complete panel after reading it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/input_system.h"

namespace zv {

class GameObject;

enum class LevelHabit { LeanRight, DragOnceHold };

struct LevelPersonLevel {
    std::string scene;
    int attempts = 1;
    double seconds = 0;  // from the level's first frame to its complete panel
    bool completed = false;
    bool finishTouched = false;
};

class LevelPerson : public InputSource {
public:
    LevelPerson(LevelHabit habit, uint64_t seed);
    void Poll(std::vector<InputEvent>& out) override;
    // Levels met so far, in play order (the last may still be under way).
    const std::vector<LevelPersonLevel>& Levels() const { return levels; }
    int Completed() const;

private:
    struct Seen {
        double at = 0;
        bool character = false;
        bool waiting = false;   // held, before the first press
        bool finished = false;  // the finish line has been touched
        Vec3 position{0};
        float tilt = 0;       // signed degrees, positive anticlockwise
        float wallAt = 1e9f;  // how far ahead a rise of the ground starts
        float roofAt = 1e9f;  // how far ahead a roof starts (negative: overhead)
        bool complete = false;
    };
    Seen Look() const;
    const Seen& Delayed() const;
    float Uniform(float lo, float hi);
    void Tap(std::vector<InputEvent>& out, const Vec2& at);
    void MoveFinger(std::vector<InputEvent>& out, float wantedDx);
    void Lift(std::vector<InputEvent>& out);
    void NewLevel(const std::string& scene);
    void Play(std::vector<InputEvent>& out, const Seen& seen);
    float WantedLean(const Seen& seen) const;
    bool Stuck(const Seen& seen);

    LevelHabit habit;
    uint64_t rng;
    double now = 0;
    float reaction = 0.25f;
    float fingerSpeed = 1500;  // pixels a second
    std::vector<Seen> history;
    std::vector<LevelPersonLevel> levels;
    std::string sceneName;
    const void* lastPlayer = nullptr;
    double levelStart = 0;
    bool down = false;
    Vec2 finger{0};
    float gesture = 0;    // pixels of the drag under way still to go
    double nextLook = 0;  // no new gesture before this moment
    double waitUntil = -1;
    bool tapping = false;
    bool dragged = false;  // DragOnceHold: the one drag is done
    float progressX = -1e9f;
    double progressAt = 0;
    double sinceStillAt = -1;
    float leanNoise = 0;
    bool trace = false;  // prints what it sees twice a second (LEVEL_PEOPLE_TRACE set)
};

}  // namespace zv
