/*
 * Tests the animator through scenes written as JSON: a scene is loaded into the fixture's engine,
 * triggers are fired on the component found in it, and frames of fixed length run between the
 * checks. The checks read the current state's name and the transform that a clip moves. The log is
 * captured where a warning is expected, and controllers with mistakes must make the scene load
 * itself fail.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "engine/base/log.h"
#include "engine/core/registry.h"
#include "tests/support/scene_text.h"

namespace zv {
namespace {

// A character as a level prefab might carry it: a squash on "Bump" from any
// state, a wobble on "Contact" only while idle; both return to idle.
const char* kCharacter = R"({"objects": [{"name": "Body", "scale": [2, 2, 2], "components": [
  {"type": "Animation", "clips": [
     {"name": "Bump", "length": 0.5, "scale": [[0, 1], [0.5, 0.5]]},
     {"name": "Contact", "length": 0.5, "rotation": [[0, [0, 0, 0]], [0.5, [0, 0, 30]]]}]},
  {"type": "Animator", "controller": {
     "states": [{"name": "Idle"},
                {"name": "Squash", "clip": "Bump", "then": "Idle"},
                {"name": "Wobble", "clip": "Contact", "then": "Idle"}],
     "transitions": [{"trigger": "Bump", "to": "Squash"},
                     {"trigger": "Contact", "from": "Idle", "to": "Wobble"}]}}]}]})";

class AnimatorTest : public ::testing::Test {
protected:
    Animator* Load(const char* scene = kCharacter) {
        test::LoadScene(engine, scene);
        engine.Frame(kFrame);  // Start
        return engine.Find("Body")->GetComponent<Animator>();
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so 0.25 s runs 4 frames and 0.5 s runs 8.
        for (int i = 0, n = int(seconds / kFrame + 0.5f); i < n; ++i) engine.Frame(kFrame);
    }
    Transform& body() { return engine.Find("Body")->transform(); }

    // A sixteenth is exact in binary, so frame times add up without rounding error and the poses
    // fall on predictable clip times.
    static constexpr float kFrame = 1.0f / 16;
    Engine engine;
};

TEST_F(AnimatorTest, TriggerPlaysItsClipAndTheStateReturns) {
    Animator* animator = Load();
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetTrigger("Bump");
    EXPECT_EQ(animator->currentState(), "Squash");
    Run(0.25f);
    // Halfway between the keys 1 and 0.5 the clip's scale is 0.75, and it multiplies the object's
    // own 2 rather than replacing it.
    EXPECT_NEAR(body().localScale().x, 2 * 0.75f, 1e-4f);
    // Twelve frames in all, 0.75 s, take the half-second clip past its end, where 'then' leads
    // back to Idle.
    Run(0.5f);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(body().localScale(), Vec3(2)) << "the pose comes back";
}

TEST_F(AnimatorTest, TransitionsFollowTheirStates) {
    Animator* animator = Load();
    animator->SetTrigger("Bump");
    Run(0.25f);
    // "Contact" leaves only Idle; a second "Bump" restarts the squash.
    animator->SetTrigger("Contact");
    EXPECT_EQ(animator->currentState(), "Squash");
    animator->SetTrigger("Bump");
    // No frame runs between the trigger and this check: the restart must apply the key at time 0
    // at once.
    EXPECT_EQ(body().localScale(), Vec3(2)) << "restarted from its first key";
    Run(0.25f);
    // Only the quarter second since the restart counts; without it the clip would have reached its
    // end at 0.5 s by now.
    EXPECT_NEAR(body().localScale().x, 1.5f, 1e-4f);
    Run(0.5f);
    animator->SetTrigger("Contact");
    EXPECT_EQ(animator->currentState(), "Wobble");
    // Switching clips puts back what the last one moved.
    Run(0.25f);
    animator->SetTrigger("Bump");
    // A quarter second of wobble turns the body about 15 degrees. The squash has no rotation keys,
    // so the switch itself has to bring the angle back to 0.
    EXPECT_NEAR(body().localEulerAngles().z, 0, 1e-3f);
    Run(0.25f);
    EXPECT_NEAR(body().localScale().x, 1.5f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownTriggersAreIgnored) {
    ScopedLogCapture log;
    Animator* animator = Load();
    animator->SetTrigger("CoinCollect");
    animator->SetTrigger("CoinCollect");
    Run(0.5f);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(body().localScale(), Vec3(2));
    // The trigger was fired twice, yet the message may be logged only once.
    EXPECT_EQ(log->Count("Animator on 'Body': no trigger 'CoinCollect'; ignored"), 1);
    EXPECT_FALSE(animator->HasTrigger("CoinCollect"));
    EXPECT_TRUE(animator->HasTrigger("Contact"));
}

TEST_F(AnimatorTest, CalledByNameAndBeforeStart) {
    test::LoadScene(engine, kCharacter);
    Animator* animator = engine.Find("Body")->GetComponent<Animator>();
    // Fired in the frame the object appeared, before its Start.
    std::string error;
    // Goes through the registry with a text argument, as a call by name does, and before any frame
    // has run.
    ASSERT_TRUE(Registry::CallMethod(*animator, "SetTrigger", std::string("Bump"), &error)) << error;
    EXPECT_EQ(animator->currentState(), "Squash");
    engine.Frame(kFrame);
    EXPECT_EQ(animator->currentState(), "Squash") << "Start does not reset it";
    ASSERT_TRUE(Registry::CallMethod(*animator, "Play", std::string("Idle"), &error)) << error;
    // Idle has no clip, so playing it must restore the scene's own scale without waiting for a
    // frame.
    EXPECT_EQ(body().localScale(), Vec3(2));
}

TEST_F(AnimatorTest, WithoutAnAnimationTheStatesStillChange) {
    ScopedLogCapture log;
    Animator* animator = Load(R"({"objects": [{"name": "Body", "components": [{"type": "Animator", "controller": {
        "states": [{"name": "Idle"}, {"name": "Collected", "clip": "CoinCollect"}],
        "transitions": [{"trigger": "CoinCollect", "to": "Collected"}]}}]}]})");
    animator->SetTrigger("CoinCollect");
    Run(1);
    // 'Collected' has no 'then', so the state lasts the whole second instead of returning to Idle.
    EXPECT_EQ(animator->currentState(), "Collected");
    EXPECT_TRUE(log->Contains("Animator on 'Body': no Animation component to play clip 'CoinCollect'"));
}

// A body moved by physics squashes its model child, not itself.
TEST_F(AnimatorTest, ClipsMayMoveADescendant) {
    ScopedLogCapture log;
    Animator* animator = Load(R"({"objects": [{"name": "Body", "position": [3, 4, 0], "children": [
        {"name": "Pivot", "children": [{"name": "Model", "scale": [2, 2, 2]}]}],
      "components": [
        {"type": "Animation", "clips": [
           {"name": "Bump", "path": "Pivot/Model", "length": 0.5, "scale": [[0, 1], [0.5, 0.5]],
            "position": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]]},
           {"name": "Lost", "path": "Gone", "length": 0.5, "scale": [[0, 1], [0.5, 0.5]]}]},
        {"type": "Animator", "controller": {
           "states": [{"name": "Idle"}, {"name": "Squash", "clip": "Bump", "then": "Idle"},
                      {"name": "Broken", "clip": "Lost", "then": "Idle"}],
           "transitions": [{"trigger": "Bump", "to": "Squash"}, {"trigger": "Lost", "to": "Broken"}]}}]}]})");
    Transform& model = *body().Find("Pivot/Model");
    animator->SetTrigger("Bump");
    Run(0.25f);
    EXPECT_NEAR(model.localScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(model.localPosition().y, 0.5f, 1e-4f);
    // The clip's 'path' leads to the grandchild, so the body that holds both components keeps its
    // own scale and position.
    EXPECT_EQ(body().localScale(), Vec3(1));
    EXPECT_EQ(body().localPosition(), Vec3(3, 4, 0));
    animator->SetTrigger("Lost");
    EXPECT_EQ(model.localScale(), Vec3(2)) << "the model's pose comes back";
    EXPECT_EQ(model.localPosition(), Vec3(0));
    // Outlasts the half-second clip: even with nothing to move, the state runs its time and
    // follows 'then' back to Idle.
    Run(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(body().localScale(), Vec3(1));
    EXPECT_TRUE(log->Contains("Animation on 'Body': clip 'Lost' moves 'Gone', which the object does not have"));
}

TEST_F(AnimatorTest, BadControllersAreRefused) {
    struct Case {
        const char* controller;
        const char* message;
    };
    // Each controller breaks one rule. Names in 'then' and 'to' must resolve when the scene loads,
    // not when a trigger first fires.
    const Case cases[] = {
        {R"({"states": []})", "'states': expected a list of at least one state"},
        {R"({"transitions": []})", "'states' is missing"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "state 1: a second state named 'A'"},
        {R"({"states": [{"name": "A", "then": "B"}]})", "state 'A': 'then' names no state ('B')"},
        {R"({"states": [{"name": "A"}], "transitions": [{"trigger": "T", "to": "B"}]})",
         "transition 0: 'to' names no state ('B')"},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})", "transition 0: 'trigger' is missing"},
        {R"({"states": [{"name": "A", "speed": "2"}]})", "state 0: unknown key 'speed'"},
        {R"({"states": [{"name": 3}]})", "state 0: 'name': expected a text"},
    };
    for (const Case& c : cases) {
        std::string scene = std::string(R"({"objects": [{"name": "X", "components": [{"type": "Animator", )") +
                            R"("controller": )" + c.controller + "}]}]}";
        std::string error;
        EXPECT_FALSE(engine.Scenes().LoadNowFromJson(engine, "Bad", test::ParseScene(scene), error)) << c.controller;
        // The error has to carry both parts: the component field at fault and the mistake inside
        // it.
        EXPECT_NE(error.find("field 'controller'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace zv
