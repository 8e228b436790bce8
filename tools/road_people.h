#pragma once
// Plays the road game headless with one simulated person and reports what
// a new player reaches: the road_people tool and the tests share it.

#include <string>
#include <vector>

#include "simulated_person.h"

namespace zv {

struct PeopleReport {
    double firstPerfect = -1;   // game time of the first perfect jump (-1: none)
    double firstStepRoad = -1;  // of the first landing on a step road
    double firstLevel2 = -1;
    int record = 0;  // best height in whole metres, over every run played
    int presses = 0;
    int pressesWithoutPush = 0;  // touches that ended having pushed nothing
    int finishes = 0;
};

struct PeopleRun {
    TouchHabit habit = TouchHabit::Taught;
    uint64_t seed = 1;
    double seconds = 120;
    std::vector<float> frameTimes{1.0f / 60.0f};  // in turn, repeated
};

// The person's reaction time is drawn from the seed, 0.2-0.3 s; its timing
// error is 50 ms. False with the reason when the scene does not load.
bool PlayAsPerson(const PeopleRun& run, PeopleReport& out, std::string& error);

// Frame times as a window gives them at about 59 fps: uneven, with a hitch
// now and then; the same seed gives the same list.
std::vector<float> JitteredFrameTimes(uint64_t seed, size_t count = 4096);

}  // namespace zv
