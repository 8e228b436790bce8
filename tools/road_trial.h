#pragma once
// One scripted moment of the road game, played headless on the real scene:
// the runner is dropped onto the road (or stands on it) and touches come at
// chosen game times. Used by the timing sweep tool and by the tests that
// measure the road's answer to a touch.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace zv {

class Engine;
class ZolveyPlayer;

struct TrialTouch {
    double down = 0;    // game time of the press
    double up = 0;      // and of the release
    bool timed = true;  // the events carry these times (false: the frame's own)
    Vec2 at{270, 400};
    Vec2 dragBy{0};  // moved by this much in the first frame after the press
};

struct TrialResult {
    float apex = 0;          // highest runner y after the first touch
    float takeOffSpeed = 0;  // fastest upward speed after the landing
    double landing = -1;     // game time of the first touch-down (-1: none)
};

class RoadTrial {
public:
    // Frames of frameTime seconds; the scene is read from the assets folder
    // already set, settings go to a fresh folder under the system's temp.
    explicit RoadTrial(float frameTime = 1.0f / 60.0f);
    // Frames of these durations in turn (repeated): uneven frames.
    explicit RoadTrial(std::vector<float> frameTimes);
    ~RoadTrial();
    bool Load(const std::string& scene, std::string& error);
    // Puts the run in play with the runner at rest this high above the road.
    void Drop(float height);
    TrialResult Run(double seconds, const std::vector<TrialTouch>& touches);
    Engine& engine() { return *eng; }
    ZolveyPlayer* runner() const { return player; }

private:
    float NextFrameTime() { return frameTimes[next++ % frameTimes.size()]; }

    std::vector<float> frameTimes;
    size_t next = 0;
    std::string dataDir;
    std::unique_ptr<Engine> eng;
    ZolveyPlayer* player = nullptr;
};

}  // namespace zv
