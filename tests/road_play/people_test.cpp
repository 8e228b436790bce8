#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/paths.h"
#include "road_people.h"

namespace zv::test {
namespace {

// Simulated new players (reaction 0.2-0.3 s, 50 ms spread, acting only on
// what the screen shows), one timing habit each, reach a step road within
// 75 s on at least two of three seeds, at even frames and at a window's
// uneven ones; and hardly any of their presses push nothing (about 15 s;
// tools/road_people_table.py plays the full table).
TEST(PeopleTest, EveryTimingHabitReachesAStepRoadAtEvenAndUnevenFrames) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "single-threaded play, minutes under the thread checker: the other builds count";
#endif
    Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (TouchHabit habit : {TouchHabit::Taught, TouchHabit::Late, TouchHabit::Early, TouchHabit::AtTheFall}) {
        for (bool uneven : {false, true}) {
            int reached = 0, presses = 0, silent = 0;
            for (uint64_t seed : {1, 2, 3}) {
                PeopleRun run;
                run.habit = habit;
                run.seed = seed;
                run.seconds = 75;
                if (uneven) run.frameTimes = JitteredFrameTimes(seed);
                PeopleReport r;
                std::string error;
                ASSERT_TRUE(PlayAsPerson(run, r, error)) << error;
                reached += r.firstStepRoad >= 0 ? 1 : 0;
                presses += r.presses;
                silent += r.pressesWithoutPush;
            }
            const char* frames = uneven ? "uneven frames" : "even frames";
            EXPECT_GE(reached, 2) << HabitName(habit) << ", " << frames;
            EXPECT_GT(presses, 20) << HabitName(habit) << ", " << frames << ": they hardly played";
            EXPECT_LE(silent * 20, presses) << HabitName(habit) << ", " << frames << ": " << silent << " of " << presses
                                            << " presses pushed nothing";
        }
    }
}

}  // namespace
}  // namespace zv::test
