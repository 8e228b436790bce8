/*
 * Plays the road game with a SimulatedPerson registered as an input source and condenses the play
 * into a PeopleReport. RoadTrial supplies the engine and the loaded scene, but the loop here steps
 * the frames itself. After each frame Watch reads the manager and the runner, so the figures are
 * those of finished frames.
 */
#include "road_people.h"

#include <algorithm>
#include <random>

#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "road/ui_manager.h"
#include "road/zolvey_game_manager.h"
#include "road/zolvey_player.h"
#include "road_trial.h"

namespace zv {

namespace {

// Watches the game for the report; the person's decisions never read it.
struct Watch {
    PeopleReport& report;
    const ZolveyGameManager* run = nullptr;
    int runSilent = 0;  // this run's touches without a push so far
    int silentBefore = 0;

    void Look() {
        const double now = Time::timeAsDouble();
        ZolveyGameManager* gm = ZolveyGameManager::Instance();
        // A different manager means a new run, whose silent count starts again. The old count is
        // banked once and zeroed: 3 in one run and 2 in the next report 5, even if there was no
        // manager in between.
        if (gm != run) {
            silentBefore += runSilent;
            runSilent = 0;
            run = gm;
        }
        if (!gm || !gm->player) return;
        const ZolveyPlayer& p = *gm->player;
        runSilent = gm->PressesWithoutPush();
        report.pressesWithoutPush = silentBefore + runSilent;
        if (report.firstPerfect < 0 && p.perfectJumpCount > 0) report.firstPerfect = now;
        if (report.firstStepRoad < 0 && p.level >= 1) report.firstStepRoad = now;
        if (report.firstLevel2 < 0 && p.level >= 2) report.firstLevel2 = now;
        report.record = std::max(report.record, UIManager::WholeMetres(p.highest));
        // The finished state lasts many frames, so only the change into it counts.
        if (gm->gameState == GameState::Finished && !finished) report.finishes++;
        finished = gm->gameState == GameState::Finished;
    }
    bool finished = false;
};

}  // namespace

std::vector<float> JitteredFrameTimes(uint64_t seed, size_t count) {
    std::mt19937_64 rng(seed);
    std::normal_distribution<float> frame(1.0f / 59.0f, 0.003f);
    std::uniform_real_distribution<float> chance(0, 1), hitch(0.025f, 0.045f);
    std::vector<float> times(count);
    for (float& t : times) {
        // About one frame in fifty is a hitch of 25-45 ms. The clamp keeps the normal draw, which
        // has no bounds, from giving a zero or negative step.
        t = chance(rng) < 0.02f ? hitch(rng) : std::clamp(frame(rng), 0.006f, 0.05f);
    }
    return times;
}

bool PlayAsPerson(const PeopleRun& run, PeopleReport& out, std::string& error) {
    RoadTrial trial(run.frameTimes);
    if (!trial.Load("Tandrel", error)) return false;
    std::mt19937_64 rng(run.seed);
    PersonTiming timing;
    timing.reaction = std::uniform_real_distribution<float>(0.2f, 0.3f)(rng);
    timing.jitter = 0.05f;
    auto person = std::make_unique<SimulatedPerson>(run.habit, run.seed, timing);
    // Ownership moves away with the next line; this pointer is for reading the press count while
    // the trial still lives.
    SimulatedPerson* who = person.get();
    trial.engine().GetSystem<InputSystem>()->AddSource(std::move(person));
    out = PeopleReport{};
    Watch watch{out};
    size_t next = 0;
    while (Time::timeAsDouble() < run.seconds) {
        trial.engine().Frame(run.frameTimes[next++ % run.frameTimes.size()]);
        watch.Look();
    }
    out.presses = who->presses();
    return true;
}

}  // namespace zv
