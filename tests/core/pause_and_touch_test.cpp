#include <gtest/gtest.h>

#include "engine/base/application.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"

namespace zv {
namespace {

class Ticker : public Component {
public:
    int steps = 0;
    bool waited = false;
    void Start() override { StartCoroutine(Wait()); }
    void FixedUpdate() override { steps++; }
    Routine Wait() {
        co_await WaitForSeconds{0.5f};
        waited = true;
    }
};

InputEvent Event(InputEvent::Type type, Vec2 at = Vec2(0)) {
    InputEvent e;
    e.type = type;
    e.position = at;
    return e;
}

TEST(PauseTest, GameTimeStandsStillWhilePausedAndGoesOnAfterResume) {
    Engine engine;
    auto& input = engine.GetOrAddSystem<InputSystem>();
    Ticker* ticker = engine.CreateObject("Ticker")->AddComponent<Ticker>();
    engine.RunFrames(6);
    const float before = Time::time();
    const int stepsBefore = ticker->steps;
    input.Push(Event(InputEvent::Type::Pause));
    engine.RunFrames(120);  // two seconds of frames in the background
    EXPECT_TRUE(Application::isPaused());
    EXPECT_FLOAT_EQ(Time::time(), before);
    EXPECT_EQ(ticker->steps, stepsBefore);
    EXPECT_FALSE(ticker->waited);  // a wait of 0.5 s of game time has not ended
    input.Push(Event(InputEvent::Type::Resume));
    engine.RunFrames(60);
    EXPECT_FALSE(Application::isPaused());
    EXPECT_NEAR(Time::time(), before + 1.0f, 1e-3f);
    EXPECT_GT(ticker->steps, stepsBefore + 40);
    EXPECT_TRUE(ticker->waited);
}

// A press, a move and a release that all came between two frames: the
// first frame shows the press where it went down, the next one the rest.
TEST(TouchStartTest, AFrameWithAPressReportsWhereItWentDownAndMovesFollowNextFrame) {
    Engine engine;
    auto& input = engine.GetOrAddSystem<InputSystem>();
    input.Push(Event(InputEvent::Type::PointerDown, Vec2(100, 500)));
    input.Push(Event(InputEvent::Type::PointerMove, Vec2(300, 520)));
    input.Push(Event(InputEvent::Type::KeyDown));
    input.Push(Event(InputEvent::Type::PointerUp, Vec2(420, 540)));
    engine.Frame(1.0f / 15.0f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vec3(100, 500, 0));
    engine.Frame(1.0f / 15.0f);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vec3(420, 540, 0));
    engine.Frame(1.0f / 15.0f);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// What was held back behind a press says how long it waited, so that a
// reader can tell a move made with the press from one made a frame later.
TEST(TouchStartTest, EventsHeldBackBehindAPressReportTheFrameTheyWaited) {
    for (float fps : {15.0f, 30.0f, 60.0f, 120.0f}) {
        Engine engine;
        auto& input = engine.GetOrAddSystem<InputSystem>();
        const float frame = 1.0f / fps;
        input.Push(Event(InputEvent::Type::PointerDown, Vec2(100, 500)));
        input.Push(Event(InputEvent::Type::PointerMove, Vec2(300, 520)));
        engine.Frame(frame);
        EXPECT_EQ(Input::pointerWaited(), 0.0f) << fps << " fps: the press came as it happened";
        input.Push(Event(InputEvent::Type::PointerMove, Vec2(310, 530)));  // new this frame
        engine.Frame(frame);
        EXPECT_EQ(Input::mousePosition(), Vec3(310, 530, 0)) << fps << " fps";
        EXPECT_FLOAT_EQ(Input::pointerWaited(), frame) << fps << " fps: the move waited a frame";
        input.Push(Event(InputEvent::Type::PointerUp, Vec2(320, 540)));
        engine.Frame(frame);
        EXPECT_EQ(Input::pointerWaited(), 0.0f) << fps << " fps: the release came as it happened";
        engine.Frame(frame);
        EXPECT_EQ(Input::pointerWaited(), 0.0f) << fps << " fps: nothing came";
    }
}

}  // namespace
}  // namespace zv
