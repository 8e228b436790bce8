#pragma once
// Game time as the engine keeps it. Inside a fixed step, time() is the
// fixed-step clock and deltaTime() the fixed step.

#include <cstdint>

namespace zv {

class Time {
public:
    static float time() { return float(now); }
    static double timeAsDouble() { return now; }
    static float deltaTime() { return inFixedStep ? fixedDelta : delta; }
    static float unscaledDeltaTime() { return unscaledDelta; }
    static float unscaledTime() { return float(unscaledNow); }
    static double unscaledTimeAsDouble() { return unscaledNow; }
    static float fixedDeltaTime() { return fixedDelta; }
    static void SetFixedDeltaTime(float dt) { fixedDelta = dt > 0 ? dt : fixedDelta; }
    static float fixedTime() { return float(fixedNow); }
    static double fixedTimeAsDouble() { return fixedNow; }
    static float timeScale() { return scale; }
    static void SetTimeScale(float s) { scale = s < 0 ? 0 : s; }
    static int64_t frameCount() { return frames; }
    // Longest frame time counted, so a stall does not run hundreds of steps.
    static float maximumDeltaTime() { return maxDelta; }
    static void SetMaximumDeltaTime(float dt) { maxDelta = dt; }

    static void Reset();

private:
    friend class Engine;
    static inline double now = 0;
    static inline double unscaledNow = 0;
    static inline double fixedNow = 0;
    static inline float delta = 0;
    static inline float unscaledDelta = 0;
    static inline float fixedDelta = 0.02f;
    static inline float scale = 1;
    static inline float maxDelta = 0.1f;
    static inline int64_t frames = 0;
    static inline bool inFixedStep = false;
};

}  // namespace zv
