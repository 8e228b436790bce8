// Plays the road game headless with one simulated new player and prints one
// line of what it reached (tools/road_people_table.py plays the table).
//   road_people [--assets DIR] [--habit taught|late|early|fall] [--seed N]
//               [--seconds S] [--jitter 0|1]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/paths.h"
#include "road_people.h"

using namespace zv;

// Returns 2 for bad arguments, 1 when the scene does not load and 0 after a report.
int main(int argc, char** argv) {
    std::string assets = "assets";
    PeopleRun run;
    bool jitter = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string k = argv[i];
        // Options come in pairs, and this check runs before the name is looked at, so a lone
        // unknown option is also told it needs a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "road_people: %s needs a value\n", argv[i]);
            return 2;
        }
        const std::string v = argv[i + 1];
        if (k == "--assets") {
            assets = v;
        } else if (k == "--habit") {
            if (!HabitFromName(v, run.habit)) {
                std::fprintf(stderr, "road_people: unknown habit '%s' (taught, late, early, fall)\n", v.c_str());
                return 2;
            }
        } else if (k == "--seed") {
            // Text that is no number reads as 0 without an error, here and for the seconds.
            run.seed = std::strtoull(v.c_str(), nullptr, 10);
        } else if (k == "--seconds") {
            run.seconds = std::atof(v.c_str());
        } else if (k == "--jitter") {
            jitter = v == "1";
        } else {
            std::fprintf(stderr, "road_people: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    Paths::SetAssetsDir(assets);
    // The final 0 leaves a driver already set in the environment as it is.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Done after all options are read, so that --seed counts even when it follows --jitter.
    if (jitter) run.frameTimes = JitteredFrameTimes(run.seed);
    PeopleReport r;
    std::string error;
    if (!PlayAsPerson(run, r, error)) {
        std::fprintf(stderr, "road_people: %s\n", error.c_str());
        return 1;
    }
    // A first that was never reached prints as -1.0.
    std::printf(
        "habit %s seed %llu: first perfect %.1f, first step road %.1f, level 2 %.1f, record %d, presses %d, "
        "without a push %d, finishes %d\n",
        HabitName(run.habit), (unsigned long long)run.seed, r.firstPerfect, r.firstStepRoad, r.firstLevel2, r.record,
        r.presses, r.pressesWithoutPush, r.finishes);
    return 0;
}
