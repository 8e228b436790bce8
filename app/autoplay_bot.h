#pragma once
// A built-in player for the road game. It watches what a player sees (the
// runner's height, speed and where its path will land) and touches the
// screen through the same input path as a person. It never calls the
// game's code; at the end of a run it reports the highest apex and the
// highest level the runner stood on.

#include <string>

#include "engine/core/math.h"
#include "engine/input/input_system.h"
#include "engine/ui/ad_overlay.h"

namespace zv {

class GameObject;

struct AutoplayReport {
    float highestApex = 0;
    int highestLevel = 0;
    int touches = 0;
};

class AutoplayBot : public InputSource {
public:
    void Poll(std::vector<InputEvent>& out) override;
    const AutoplayReport& Report() const { return report; }
    std::string Summary() const;

private:
    enum class Phase { Waiting, Starting, Aiming, Holding, Released };

    // Adverts and the result screen come before the road: a player closes
    // an advert when it lets them and presses the next-game button.
    bool HandleScreens(std::vector<InputEvent>& out);
    void Tap(std::vector<InputEvent>& out, const Vec2& at);
    void Press(std::vector<InputEvent>& out);
    void Release(std::vector<InputEvent>& out);
    void Observe(GameObject& runner);

    Phase phase = Phase::Waiting;
    int phaseFrames = 0;
    Vec2 touchAt{0};
    bool down = false;
    bool tapping = false;     // a tap went down last frame and goes up now
    int screenFrames = 0;     // frames a button has been on screen
    AdOverlay adverts;
    AutoplayReport report;
};

// Adds the bot to runs started with --autoplay and prints its report at
// the end.
void InstallAutoplayHooks();

}  // namespace zv
