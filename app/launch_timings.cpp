/*
 * Splits the launch into named phases that the first frame's end turns into one log line. Start
 * sets a reference point; each mark records the time since that point and moves it to now. Phases
 * timed elsewhere move it by their own length, so the phases always sum to the time from Start to
 * that point.
 */
#include "app/launch_timings.h"

#include <cmath>
#include <memory>

#include "app/game_app.h"
#include "app/launch_clock.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/render/display.h"
#include "engine/render/render_system.h"

namespace zv {

namespace {

// Logs the launch's phases once its first frame has been drawn.
class TimingsSystem : public EngineSystem {
public:
    int Priority() const override { return RenderSystem::kPriority + 1; }
    void FrameEnd() override {
        if (done) return;
        done = true;
        LaunchTimings::Get().Mark("first frame");
        Debug::Log(LaunchTimings::Get().Report());
    }

private:
    bool done = false;
};

}  // namespace

LaunchTimings& LaunchTimings::Get() {
    static LaunchTimings timings;
    return timings;
}

double LaunchTimings::Now() const { return LaunchClockMs(); }

void LaunchTimings::Start() {
    started = last = Now();
    const double process = ProcessStartMs();
    // An unknown process start counts as no time before main.
    beforeMain = process >= 0 ? std::max(0.0, started - process) : 0;
    phases.clear();
}

void LaunchTimings::Mark(const char* phase) {
    // Zero means not started: a first mark without Start begins timing here.
    if (started == 0) Start();
    const double now = Now();
    phases.emplace_back(phase, now - last);
    last = now;
}

// With last at 100, adding 30 moves it to 130, so a mark at 150 records 20, not 50.
void LaunchTimings::Add(const char* phase, double ms) {
    phases.emplace_back(phase, ms);
    // What the phase took is not counted again by the next mark.
    last += ms;
}

void LaunchTimings::MarkDisplayOpened(Engine& engine) {
    RenderSystem* rs = engine.GetSystem<RenderSystem>();
    if (rs && rs->display()) {
        const DisplayOpenTimes& d = rs->display()->openTimes();
        Add("video", d.video);
        Add("window", d.window);
        Add("GL context", d.context);
        Add("shaders", rs->attachTimes().shaders);
        Add("UI", rs->attachTimes().ui);
    }
    // Takes whatever the display's phases left over, or the whole span when there is no display.
    Mark("input");
}

std::string LaunchTimings::Report() const {
    std::string line = "Timings: before main " + std::to_string(long(std::lround(beforeMain))) + " ms";
    for (const auto& [name, ms] : phases) line += ", " + name + " " + std::to_string(long(std::lround(ms))) + " ms";
    // Rounded on its own, so it can differ slightly from the sum of the rounded phases.
    line += "; launch to first frame " + std::to_string(long(std::lround(beforeMain + last - started))) + " ms";
    return line;
}

void InstallTimingsHooks() {
    RunHooks::Get().started.push_back([](Engine& engine, const Options& o) {
        if (o.timings) engine.AddSystem(std::make_unique<TimingsSystem>());
    });
}

}  // namespace zv
