#pragma once
// A built-in player for the road game that plays as a person would. It
// watches what the screen shows (the runner, its speed and the marked spot
// where its path will land), sees it a reaction time late, and presses and
// lets go with a timing error of its own, drawn from the run's seed. It
// touches the screen through the same input path as a person and never
// calls the game's code; at the end of a run it reports the highest apex
// and the highest level the runner stood on.

#include <random>
#include <string>

#include "app/player_bot.h"
#include "engine/base/math.h"
#include "engine/base/ring_queue.h"
#include "engine/input/input_system.h"
#include "services/ad_overlay.h"

namespace zv {

class GameObject;

struct AutoplayReport {
    float highestApex = 0;
    int highestLevel = 0;
    int touches = 0;
    double firstPerfect = -1;   // game time of the first perfect take-off
    double firstStepRoad = -1;  // and of the first landing on a step road
    double firstLevel2 = -1;
};

// How the player acts: a reaction time and the spread of its timing.
struct HumanTiming {
    float reaction = 0.25f;  // seconds between what happens and seeing it
    float jitter = 0.08f;    // standard deviation of each press and release
};

class AutoplayBot : public PlayerBot {
public:
    explicit AutoplayBot(uint64_t seed = 1, HumanTiming timing = {});
    void Poll(std::vector<InputEvent>& out) override;
    const AutoplayReport& Report() const { return report; }
    std::string Summary() const override;

private:
    enum class Phase { Waiting, Starting, Aiming, Holding, Released };

    // One look at the screen.
    struct Seen {
        double at = 0;
        double landing = 1e9;  // game time the marked path meets the road
        float vy = 0;
        bool grounded = false;
    };

    // Adverts and the result screen come before the road: a player closes
    // an advert when it lets them and presses the next-game button.
    bool HandleScreens(std::vector<InputEvent>& out);
    void Tap(std::vector<InputEvent>& out, const Vec2& at);
    // Touches at the moment meant (-1: as the frame starts), kept inside
    // the frame now starting.
    void Press(std::vector<InputEvent>& out, double meant);
    void Release(std::vector<InputEvent>& out, double meant = -1);
    static double InFrame(double meant);
    void Observe(GameObject& runner);
    // What the player has seen by now: the look a reaction time old.
    Seen Look(const Seen& now);
    float Jitter();
    // Starts a phase at a moment (-1: now).
    void Enter(Phase next, double at = -1);

    Phase phase = Phase::Waiting;
    double phaseStart = 0;
    double pressedAt = 0;  // game time of the last press
    float swipeFrom = 0;   // where the first drag began
    Vec2 touchAt{0};
    bool down = false;
    bool tapping = false;  // a tap went down last frame and goes up now
    int screenFrames = 0;  // frames a button has been on screen
    AdOverlay adverts;
    AutoplayReport report;
    HumanTiming timing;
    std::mt19937_64 rng;
    RingQueue<Seen> seen;                    // pushed every frame: no block taken per frame
    float pressError = 0, releaseError = 0;  // this bounce's timing errors
};

}  // namespace zv
