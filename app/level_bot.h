#pragma once
// A built-in player for the level game. It looks at what a player sees (the
// character's place, tilt and speed, the pieces on screen, the panels) and
// plays with a finger through the same input path as a person: a press to
// drop the character, sideways drags to keep it leaning the way to the
// finish, and a tap on NEXT when the level is complete. Its timing wavers
// like a person's, drawn from the run's seed.

#include <cstdint>
#include <string>

#include "app/player_bot.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/input/input_system.h"

namespace zv {

class GameObject;
class Button;

struct LevelBotReport {
    int levelsCompleted = 0;
    int presses = 0;
};

class LevelBot : public PlayerBot {
public:
    explicit LevelBot(uint64_t seed);
    void Poll(std::vector<InputEvent>& out) override;
    const LevelBotReport& Report() const { return report; }
    std::string Summary() const override;

private:
    bool HandlePanels(std::vector<InputEvent>& out);
    void Steer(std::vector<InputEvent>& out, GameObject& character);
    float ChooseLean(const Vec3& at, float tilt) const;
    void Press(std::vector<InputEvent>& out, const Vec2& at);
    void Release(std::vector<InputEvent>& out);
    float Jitter(float spread);  // uniform in [-spread, spread]

    RandomStream rng;
    Vec2 fingerAt{0};
    bool down = false;
    bool tapping = false;
    int waitFrames = -1;  // frames until the next tap on a panel or the drop
    bool sawComplete = false;
    float aimNoise = 0;  // degrees, redrawn now and then
    int aimFrames = 0;
    int stillFrames = 0;
    Vec3 lastAt{0};
    LevelBotReport report;
};

}  // namespace zv
