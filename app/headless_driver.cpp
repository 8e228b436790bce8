#include "app/frame_driver.h"
#include "engine/base/background_work.h"
#include "engine/base/device_clock.h"
#include "engine/base/log.h"
#include "engine/render/display.h"
#include "engine/render/render_system.h"

namespace zv {

namespace {

// Fixed frame time and no pacing (but for work in flight on background
// threads), so a run with the same script and seed writes the same log
// every time. Nothing is drawn unless a screenshot is
// asked for; then frames are drawn offscreen (SDL's EGL driver, no display
// needed) at the --size resolution.
class HeadlessDriver : public FrameDriver {
public:
    explicit HeadlessDriver(std::vector<float> times) : frameTimes(std::move(times)) {}

    bool Open(Engine& engine, const Options& o, std::string& error) override {
        DeviceClock::FollowGameTime();
        if (o.screenshot.empty()) return true;
        DisplayOptions d;
        d.width = o.width;
        d.height = o.height;
        d.offscreen = true;
        std::unique_ptr<Display> display = Display::Open(d, error);
        if (!display || !engine.GetOrAddSystem<RenderSystem>().AttachDisplay(std::move(display), error)) {
            error = "cannot draw offscreen for the screenshot: " + error;
            return false;
        }
        return true;
    }

    bool RunFrame(Engine& engine) override {
        // Work in flight on a background thread (a fetch, a ping) holds game
        // time back until it is done, or for as much real time as the frame
        // lasts: its outcome lands at the same game time on any machine, and
        // a server that never answers still runs out the game's time limits.
        const float dt = frameTimes.empty() ? 1.0f / 60.0f : frameTimes[next++ % frameTimes.size()];
        BackgroundWork::WaitIdle(std::chrono::nanoseconds(long(double(dt) * 1e9)));
        engine.Frame(dt);
        return true;
    }

    bool Close(Engine& engine, const Options& o, std::string& error) override {
        if (o.screenshot.empty()) return true;
        RenderSystem* rs = engine.GetSystem<RenderSystem>();
        if (!rs || !rs->SaveLastFrame(o.screenshot, error)) {
            error = "screenshot " + o.screenshot + " not saved: " + error;
            return false;
        }
        Debug::Log("Screenshot saved: " + o.screenshot);
        return true;
    }

private:
    std::vector<float> frameTimes;
    size_t next = 0;
};

}  // namespace

std::unique_ptr<FrameDriver> MakeHeadlessDriver(std::vector<float> frameTimes) {
    return std::make_unique<HeadlessDriver>(std::move(frameTimes));
}

}  // namespace zv
