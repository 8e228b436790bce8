// Sweeps the moments of a press and of its release around a landing and
// prints the take-off speed each gives, on the real road scene, as CSV
// (tools/plot_road_sweep.py draws it).
//   road_sweep [--assets DIR] [--drop H] [--press S] [--release S] [--step S] [--first 1]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/paths.h"
#include "road_trial.h"

using namespace zv;

namespace {

struct Args {
    std::string assets = "assets";
    float drop = 12;
    bool first = false;
    double pressFrom = -1.5, pressTo = 0.3, releaseFrom = -1.0, releaseTo = 0.5, step = 0.01;
    double pressAt = 0, releaseAt = 0;  // lead used when sweeping the other
};

TrialResult Trial(const Args& a, double press, double release, std::string& error) {
    RoadTrial trial;
    if (!trial.Load("Tandrel", error)) return {};
    trial.Drop(a.drop);
    return trial.Run(6, {TrialTouch{press, std::max(release, press + 0.02)}});
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i];
        if (k == "--assets")
            a.assets = argv[i + 1];
        else if (k == "--drop")
            a.drop = std::stof(argv[i + 1]);
        else if (k == "--press")
            a.pressAt = std::stod(argv[i + 1]);
        else if (k == "--release")
            a.releaseAt = std::stod(argv[i + 1]);
        else if (k == "--step")
            a.step = std::stod(argv[i + 1]);
        else if (k == "--first")
            a.first = std::string(argv[i + 1]) == "1";
        else {
            std::fprintf(stderr, "road_sweep: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    Paths::SetAssetsDir(a.assets);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    TrialResult still;
    {
        RoadTrial base;
        if (!base.Load("Tandrel", error)) {
            std::fprintf(stderr, "road_sweep: %s\n", error.c_str());
            return 1;
        }
        base.Drop(a.drop);
        still = base.Run(6, {});
    }
    std::printf("landing at %.3f s, take-off %.2f with no touch\n", still.landing, still.takeOffSpeed);
    const double t0 = still.landing;
    if (a.first) {
        // The run's first push from standing, held for a while.
        std::printf("hold,takeoff,apex\n");
        for (double hold = 0.1; hold <= 1.5 + 1e-9; hold += 0.05) {
            RoadTrial trial;
            if (!trial.Load("Tandrel", error)) return 1;
            TrialTouch push;
            push.down = 0.5;
            push.up = 0.5 + hold;
            push.dragBy = Vec2(320, 0);
            TrialResult r = trial.Run(5, {push});
            std::printf("%.2f,%.2f,%.2f\n", hold, r.takeOffSpeed, r.apex);
        }
        return 0;
    }
    // Moments are seconds from the landing of the untouched bounce; the
    // first column says which of the two moments the row varies.
    std::printf("sweep,press,release,takeoff,apex\n");
    for (double d = a.pressFrom; d <= a.pressTo + 1e-9; d += a.step) {
        TrialResult r = Trial(a, t0 + d, t0 + a.releaseAt, error);
        std::printf("press,%.3f,%.3f,%.2f,%.2f\n", d, a.releaseAt, r.takeOffSpeed, r.apex);
    }
    for (double d = a.releaseFrom; d <= a.releaseTo + 1e-9; d += a.step) {
        TrialResult r = Trial(a, t0 + a.pressAt, t0 + d, error);
        std::printf("release,%.3f,%.3f,%.2f,%.2f\n", a.pressAt, d, r.takeOffSpeed, r.apex);
    }
    return 0;
}
