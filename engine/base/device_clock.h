#pragma once
// Seconds since 1970 by the device clock, for pacing that the game measures
// in real seconds (adverts). A headless run, whose frames take no real time,
// derives it from game time instead, counted from the wall clock at the
// moment it switches, so that such pacing follows the game as it would in a
// window.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "engine/base/time.h"

namespace zv {

class DeviceClock {
public:
    static int64_t Seconds() {
        if (followGame) return gameBase + int64_t(Time::unscaledTime());
        return WallSeconds();
    }
    static void FollowGameTime() {
        gameBase = WallSeconds() - int64_t(Time::unscaledTime());
        followGame = true;
    }
    static void FollowWallClock() { followGame = false; }

private:
    static int64_t WallSeconds() {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
    static inline std::atomic<bool> followGame{false};
    static inline std::atomic<int64_t> gameBase{0};
};

}  // namespace zv
