/*
 * Starts coroutines and delayed calls on a Waiter component and checks in which frame each one
 * goes on, stops or is refused. Every step pushes a text with the current frame number into the
 * shared events vector, so one comparison checks both order and timing. The fixture makes the
 * engine and the Waiter before each test; the test then advances time by calling Frame.
 * RoutineCount shows whether finished or stopped routines were let go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "tests/support/registered_types.h"

namespace zv {
namespace {

std::vector<std::string> events;

class Waiter : public Component {
public:
    // StartCoroutine runs the part up to the first co_await; each later part needs another frame.
    // Started in frame 1, it logs begin@1, next@2 and after@3.
    Routine WaitFrames() {
        events.push_back("begin@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        events.push_back("next@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        events.push_back("after@" + std::to_string(Time::frameCount()));
    }
    Routine WaitTime(float seconds) {
        co_await WaitForSeconds{seconds};
        events.push_back("woke@" + std::to_string(Time::frameCount()));
    }
    // Takes a pointer so that the condition sees changes the test makes later. The flag must
    // outlive the routine.
    Routine WaitFlag(const bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        events.push_back("flag@" + std::to_string(Time::frameCount()));
    }
    void Ping() { events.push_back("ping@" + std::to_string(Time::frameCount())); }
    void Update() override {}
};

void RegisterWaiterType() {
    // Only "Ping" is made known by name, which lets another test use "Pong" as an operation that
    // does not exist.
    RegisterType<Waiter>("Waiter", [](TypeBuilder<Waiter>& t) { t.Method("Ping", &Waiter::Ping); });
}
const bool waiterRegistered = test::RegisterBeforeTests({RegisterWaiterType});

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        waiter = engine.CreateObject("W")->AddComponent<Waiter>();
    }
    Engine engine;
    // Made by the engine and not owned here; it must not be used after its object is destroyed.
    Waiter* waiter = nullptr;
};

TEST_F(RoutineTest, FirstPassRunsAtOnceThenOneStepPerFrame) {
    engine.Frame(0.01f);  // frame 1
    waiter->StartCoroutine(waiter->WaitFrames());
    EXPECT_EQ(events, (std::vector<std::string>{"begin@1"}));
    engine.Frame(0.01f);
    engine.Frame(0.01f);
    engine.Frame(0.01f);
    EXPECT_EQ(events, (std::vector<std::string>{"begin@1", "next@2", "after@3"}));
    // A routine that has run to its end no longer counts.
    EXPECT_EQ(engine.RoutineCount(), 0);
}

TEST_F(RoutineTest, WaitForSecondsCountsGameTimeAndTheTimeScale) {
    struct Case {
        float scale;
        float seconds;
        int wakeFrame;  // frames of 0.1 s
    };
    // Each frame adds 0.1 s times the scale. At scale 0.5 that is 0.05 s, so 0.3 s takes 6 frames;
    // at scale 2 it is 0.2 s, so the wait ends in frame 2, at 0.4 s. A wait of zero seconds still
    // takes one frame.
    for (Case c : {Case{1.0f, 0.3f, 3}, Case{0.5f, 0.3f, 6}, Case{2.0f, 0.3f, 2}, Case{1.0f, 0.0f, 1}}) {
        events.clear();
        Time::SetTimeScale(c.scale);
        // The same engine runs on through all the cases, so the expected frame is counted from
        // here.
        int64_t start = Time::frameCount();
        waiter->StartCoroutine(waiter->WaitTime(c.seconds));
        // The limit of 10 turns a routine that never wakes into a failed check instead of an
        // endless loop.
        for (int i = 0; i < 10 && events.empty(); ++i) engine.Frame(0.1f);
        ASSERT_EQ(events.size(), 1u) << "scale " << c.scale;
        EXPECT_EQ(events[0], "woke@" + std::to_string(start + c.wakeFrame)) << "scale " << c.scale;
    }
}

TEST_F(RoutineTest, WaitUntilResumesInTheFrameTheConditionHolds) {
    bool flag = false;
    waiter->StartCoroutine(waiter->WaitFlag(&flag));
    engine.Frame(0.01f);
    engine.Frame(0.01f);
    EXPECT_TRUE(events.empty());
    flag = true;
    engine.Frame(0.01f);
    EXPECT_EQ(events, (std::vector<std::string>{"flag@3"}));
}

TEST_F(RoutineTest, RoutinesStopWhenTheObjectIsDeactivatedOrDestroyed) {
    waiter->StartCoroutine(waiter->WaitTime(0.05f));
    waiter->gameObject().SetActive(false);
    EXPECT_EQ(engine.RoutineCount(), 0);
    waiter->gameObject().SetActive(true);
    // Five frames of 0.05 s are well past the 0.05 s wait, so a routine that had only been paused
    // would have woken.
    for (int i = 0; i < 5; ++i) engine.Frame(0.05f);
    EXPECT_TRUE(events.empty());  // stopped, not paused

    // Destruction takes effect at the end of the frame, before this wait ends.
    waiter->StartCoroutine(waiter->WaitTime(0.2f));
    Destroy(&waiter->gameObject());
    for (int i = 0; i < 5; ++i) engine.Frame(0.05f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(engine.RoutineCount(), 0);
}

TEST_F(RoutineTest, ARoutineDestroyedWhileWaitingOnAConditionFreesItOnce) {
    // A capture that owns memory: freed twice, the sanitizer build fails.
    auto owned = std::make_shared<std::string>("held by the condition");
    struct Holder : Component {
        Routine Wait(std::shared_ptr<std::string> s) {
            // Here the condition is a named variable that lives in the coroutine's state; WaitOn
            // below awaits a temporary instead. Both forms are destroyed while still waiting.
            WaitUntil emptied{[s] { return s->empty(); }};
            co_await emptied;
        }
        Routine WaitOn(const bool* flag) {
            co_await WaitUntil{[flag] { return *flag; }};
        }
    };
    Holder* h = engine.CreateObject("H")->AddComponent<Holder>();
    h->StartCoroutine(h->Wait(owned));
    bool never = false;
    h->StartCoroutine(h->WaitOn(&never));
    EXPECT_EQ(engine.RoutineCount(), 2);
    engine.Frame(0.01f);
    Destroy(&h->gameObject());
    engine.Frame(0.01f);
    EXPECT_EQ(engine.RoutineCount(), 0);
    // Back to the test's own pointer alone: the parameter and the copy captured by the condition
    // have both been released.
    EXPECT_EQ(owned.use_count(), 1);
    bool ready = true;
    // The pointer is passed as a parameter, not captured. Parameters are copied into the
    // coroutine's state, while captures stay in the lambda object, which is gone at the end of
    // this statement.
    waiter->StartCoroutine([](bool* r) -> Routine { co_await WaitUntil{[r] { return *r; }}; }(&ready));
    EXPECT_EQ(engine.RoutineCount(), 0) << "a condition already true does not wait";
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    ScopedLogCapture log;
    waiter->gameObject().SetActive(false);
    // The routine object is made before StartCoroutine can refuse it, yet "begin" is not logged,
    // so its body does not run merely by being created. The id 0 means that nothing was started.
    EXPECT_EQ(waiter->StartCoroutine(waiter->WaitFrames()), 0u);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log->ContainsSubstring("is inactive"));
}

TEST_F(RoutineTest, InvokeCallsARegisteredOperationAfterTheDelay) {
    waiter->Invoke("Ping", 0.25f);
    EXPECT_TRUE(waiter->IsInvoking("Ping"));
    // The delay of 0.25 s is passed in the third frame, at 0.3 s. The fourth frame shows that the
    // call is not repeated.
    for (int i = 0; i < 4; ++i) engine.Frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"ping@3"}));
    EXPECT_FALSE(waiter->IsInvoking("Ping"));
}

TEST_F(RoutineTest, InvokeOfAnUnknownOperationWarnsAndCancelStops) {
    ScopedLogCapture log;
    waiter->Invoke("Pong", 0.1f);
    // The warning comes from Invoke itself, before a frame has run, and names the type and the
    // operation.
    EXPECT_TRUE(log->Contains("Trying to Invoke method: Waiter.Pong couldn't be called."));
    waiter->Invoke("Ping", 0.1f);
    waiter->CancelInvoke("Ping");
    // Runs to 0.3 s, well past the 0.1 s delay, so a call that had not been cancelled would show.
    for (int i = 0; i < 3; ++i) engine.Frame(0.1f);
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace zv
