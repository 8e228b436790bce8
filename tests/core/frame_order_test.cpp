/*
 * Drives an Engine through frames of a chosen length and compares the callbacks that ran with an
 * expected list. The components push a line into one shared vector, trace, from each callback, so
 * the order of its entries is the order of the calls. Tests clear it between frames to look at one
 * frame at a time. Types are registered by name at program start, because delayed calls and type
 * lookups go through the registry. The registry cases need no engine; they register types of their
 * own and check what lookup by name and by type then finds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "tests/support/registered_types.h"

namespace zv {
namespace {

// Lives outside the fixture because the components have no link to the test that made them. What
// one test leaves here would show up in the next, so SetUp empties it.
std::vector<std::string> trace;

class Recorder : public Component {
public:
    // Read anew at each callback, not fixed at creation. A test that sets it after AddComponent on
    // an active object gets "r.Awake" first and "a.Start" later.
    std::string label = "r";
    void Awake() override { trace.push_back(label + ".Awake"); }
    void OnEnable() override { trace.push_back(label + ".OnEnable"); }
    void Start() override { trace.push_back(label + ".Start"); }
    void FixedUpdate() override { trace.push_back(label + ".FixedUpdate"); }
    void Update() override { trace.push_back(label + ".Update"); }
    void LateUpdate() override { trace.push_back(label + ".LateUpdate"); }
    void OnDisable() override { trace.push_back(label + ".OnDisable"); }
    void OnDestroy() override { trace.push_back(label + ".OnDestroy"); }
};

// Overrides nothing, so its mask of moments must come out as 0.
class Idle : public Component {};

// Starts a waiting routine and a delayed call when it starts, so that the
// frame shows where each is resumed or called.
class Scheduler : public Component {
public:
    void Start() override {
        trace.push_back("s.Start");
        StartCoroutine(EveryFrame());
        // The call is found by its text name, so "Ping" must match the name given to t.Method in
        // RegisterSchedulerType.
        Invoke("Ping", 0.03f);
    }
    void Update() override { trace.push_back("s.Update"); }
    void LateUpdate() override { trace.push_back("s.LateUpdate"); }
    void Ping() { trace.push_back("s.Ping"); }
    // The loop has no end condition; the co_await hands control back on each pass. The counter
    // lives in the coroutine's own state and survives the waits, so the number in the text tells
    // how often the routine has been resumed.
    Routine EveryFrame() {
        for (int pass = 0;; ++pass) {
            trace.push_back("s.routine" + std::to_string(pass));
            co_await NextFrame{};
        }
    }
};

void RegisterRecorderType() {
    RegisterType<Recorder>("Recorder", [](TypeBuilder<Recorder>& t) { t.Field("label", &Recorder::label); });
}
// The initialiser does the work: it runs during static initialisation and hands over the
// registering function before a test body starts.
const bool recorderRegistered = test::RegisterBeforeTests({RegisterRecorderType});
void RegisterIdleType() { RegisterType<Idle>("Idle"); }
const bool idleRegistered = test::RegisterBeforeTests({RegisterIdleType});
void RegisterSchedulerType() {
    RegisterType<Scheduler>("Scheduler", [](TypeBuilder<Scheduler>& t) { t.Method("Ping", &Scheduler::Ping); });
}
const bool schedulerRegistered = test::RegisterBeforeTests({RegisterSchedulerType});

// GoogleTest builds a new fixture object for each test, so each gets its own engine with no
// objects left over from another test.
class FrameOrderTest : public ::testing::Test {
protected:
    void SetUp() override { trace.clear(); }
    Engine engine;
};

TEST_F(FrameOrderTest, MomentsRunInFrameOrderWithStartBeforeFirstStep) {
    GameObject* go = engine.CreateObject("A");
    go->AddComponent<Recorder>()->label = "a";
    // Awake and OnEnable run at once, with the default label.
    EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    trace.clear();

    // Start was held back until this frame. It has to come before FixedUpdate, so that a component
    // is set up when its first step runs.
    engine.Frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    trace.clear();

    // 0.01 s is half of the 0.02 s step and nothing was left over from the frame before, so no
    // step is due. Start does not come again either.
    engine.Frame(0.01f);  // no fixed step this frame
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(FrameOrderTest, RoutinesAndDelayedCallsRunAfterUpdateAndBeforeLateUpdate) {
    engine.CreateObject("S")->AddComponent<Scheduler>();
    // A routine's first pass runs at once, inside Start.
    engine.Frame(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"s.Start", "s.routine0", "s.Update", "s.LateUpdate"}));
    trace.clear();
    engine.Frame(0.02f);  // the call is due 0.03 s after Start: not yet
    EXPECT_EQ(trace, (std::vector<std::string>{"s.Update", "s.routine1", "s.LateUpdate"}));
    trace.clear();
    // Start ran in the first frame, at 0.02 s, so the call is due at 0.05 s. The second frame
    // reaches 0.04 s and the third 0.06 s, which is the first one past it. The list also fixes
    // that routines are resumed before delayed calls are made.
    engine.Frame(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"s.Update", "s.routine2", "s.Ping", "s.LateUpdate"}));
    trace.clear();
    engine.Frame(0.02f);  // a delayed call runs once
    EXPECT_EQ(trace, (std::vector<std::string>{"s.Update", "s.routine3", "s.LateUpdate"}));
}

TEST_F(FrameOrderTest, OnlyOverriddenMomentsAreListed) {
    // The mask has one bit for each overridden callback and can be read from the type alone,
    // without an instance.
    EXPECT_EQ(Registry::TypeFor<Idle>().moments, 0u);
    uint32_t m = Registry::TypeFor<Recorder>().moments;
    EXPECT_TRUE(m & kMomentUpdate);
    EXPECT_TRUE(m & kMomentLateUpdate);
    EXPECT_TRUE(m & kMomentFixedUpdate);
    EXPECT_FALSE(m & kMomentGUI);
}

TEST_F(FrameOrderTest, DestroyedObjectReadsAsNoneAfterTheFrame) {
    GameObject* go = engine.CreateObject("A");
    Recorder* r = go->AddComponent<Recorder>();
    // The raw pointers go and r must not be followed once the object is gone. The Refs can still
    // be asked, and read as empty.
    Ref<GameObject> ref = go;
    Ref<Recorder> cref = r;
    engine.Frame(1 / 60.f);
    trace.clear();
    Destroy(go);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(cref.Get(), nullptr);
    // The frame of the destroy still ran its moments, then teardown.
    EXPECT_EQ(trace.back(), "r.OnDestroy");
    // Emptied again to show that a further frame brings no callback from the destroyed component.
    trace.clear();
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(trace.empty());
}

TEST_F(FrameOrderTest, InactiveObjectsGetNoMomentsAndWakeOnActivation) {
    GameObject* parent = engine.CreateObject("P");
    // Switched off before the child is attached, so the Recorder is added below an inactive parent
    // although its own object was never deactivated.
    parent->SetActive(false);
    GameObject* child = engine.CreateObject("C");
    child->transform().SetParent(&parent->transform());
    // Awake has not run yet here, unlike on an active object, so the label is in place in time and
    // the later entry reads "c.Awake".
    child->AddComponent<Recorder>()->label = "c";
    engine.Frame(0.02f);
    EXPECT_TRUE(trace.empty());
    // Awake and OnEnable run inside this call, with no frame in between; Start still waits for the
    // next frame.
    parent->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    trace.clear();
    engine.Frame(0.02f);
    EXPECT_EQ(trace.front(), "c.Start");
}

// Not registered at program start like the types above: the test needs both to be unknown when it
// begins.
class LateBase : public Component {};
class LateDerived : public LateBase {};

TEST(RegistryTest, ABaseUsedBeforeItsRegistrationGetsItsNameWhenItComes) {
    // As when a derived type is registered before the base it names.
    EXPECT_TRUE(RegisterType<LateDerived>("LateDerived", [](TypeBuilder<LateDerived>& t) { t.Base<LateBase>(); }));
    // Naming LateBase as a base does not make it findable by name; that needs its own
    // registration.
    EXPECT_EQ(Registry::Find("LateBase"), nullptr);
    EXPECT_TRUE(RegisterType<LateBase>("LateBase"));
    const TypeInfo* found = Registry::Find("LateBase");
    ASSERT_NE(found, nullptr);
    // The derived type's base pointer leads to the very entry that was later given the name, so
    // the link made early did not have to be set again.
    EXPECT_EQ(Registry::Find("LateDerived")->base, found);
    // The name the compiler gives the type must not stay behind as a second key for the entry.
    EXPECT_EQ(Registry::Find(typeid(LateBase).name()), nullptr);
}

class FirstOwner : public Component {
public:
    int value = 0;
};
class SecondOwner : public Component {
public:
    int other = 0;
};

TEST(RegistryTest, ATakenNameOrTypeIsRefusedAndTheFirstEntryStays) {
    auto log = std::make_shared<LogCapture>();
    Debug::AddSink(log);
    ASSERT_TRUE(
        RegisterType<FirstOwner>("Owner", [](TypeBuilder<FirstOwner>& t) { t.Field("value", &FirstOwner::value); }));
    const TypeInfo* first = Registry::Find("Owner");
    ASSERT_NE(first, nullptr);

    // Each case tries one refused registration and names a part of the message it must log. The
    // cases cover a taken name, a taken type, and both at once.
    struct Case {
        const char* what;
        std::function<bool()> registerAgain;
        const char* logged;
    };
    const Case cases[] = {
        {"another type under the name",
         [] {
             return RegisterType<SecondOwner>(
                 "Owner", [](TypeBuilder<SecondOwner>& t) { t.Field("other", &SecondOwner::other); });
         },
         "registry: type name 'Owner' is already taken by "},
        {"the same type under another name", [] { return RegisterType<FirstOwner>("OwnerAgain"); },
         "is already registered as 'Owner'; the name 'OwnerAgain' is refused"},
        {"the same type under its name", [] { return RegisterType<FirstOwner>("Owner"); },
         "is already registered as 'Owner'; the name 'Owner' is refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a message logged by an earlier case could satisfy the check of a later
        // one.
        log->Clear();
        EXPECT_FALSE(c.registerAgain());
        EXPECT_TRUE(log->ContainsSubstring(c.logged)) << ::testing::PrintToString(log->Texts());
        // The first entry is the one found by name and by type, whole.
        EXPECT_EQ(Registry::Find("Owner"), first);
        EXPECT_EQ(Registry::Find(std::type_index(typeid(FirstOwner))), first);
        EXPECT_EQ(first->cppType, std::type_index(typeid(FirstOwner)));
        EXPECT_NE(first->FindField("value"), nullptr);
        // The refused SecondOwner registration would have added "other"; its absence shows that
        // the builder did not write into the first entry.
        EXPECT_EQ(first->FindField("other"), nullptr);
    }
    EXPECT_EQ(Registry::Find("OwnerAgain"), nullptr);
    EXPECT_EQ(Registry::Find(std::type_index(typeid(SecondOwner))), nullptr);
    // The refused type was not left half-made: it is still free to register.
    EXPECT_TRUE(RegisterType<SecondOwner>("SecondOwner"));
    // Takes the same shared pointer that was added, so that this capture no longer receives what
    // later tests log.
    Debug::RemoveSink(log);
}

TEST_F(FrameOrderTest, TextFormNamesObjectAndType) {
    GameObject* go = engine.CreateObject("GameManager");
    // The object's name comes first, then the registered type name in brackets.
    EXPECT_EQ(go->AddComponent<Recorder>()->ToString(), "GameManager (Recorder)");
}

}  // namespace
}  // namespace zv
