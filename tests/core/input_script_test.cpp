/*
 * Plays scripted pointer and key events through an Engine and checks what the static Input calls
 * report frame by frame. ScriptedInput::Parse turns text into a vector of events, a ScriptedInput
 * made from them becomes a source of the engine's InputSystem, and engine.Frame makes the events
 * due in that frame visible. Input answers for the latest frame, so the checks have to sit between
 * two Frame calls. The last test stops at parsing: it needs no engine and compares the full error
 * text.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"

namespace zv {
namespace {

TEST(ScriptedInputTest, ReplaysPointerAndKeysByFrameAndTime) {
    std::vector<ScriptedEvent> events;
    std::string error;
    // A script may give some events by frame and others by time. The comment line and the blank
    // line are passed over.
    ASSERT_TRUE(
        ScriptedInput::Parse("// a touch\n"
                             "{\"frame\": 2, \"event\": \"down\", \"x\": 100, \"y\": 500}\n"
                             "\n"
                             "{\"frame\": 3, \"event\": \"move\", \"x\": 130, \"y\": 300}\n"
                             "{\"time\": 0.06, \"event\": \"up\", \"x\": 140, \"y\": 250}\n"
                             "{\"frame\": 6, \"event\": \"key\", \"key\": \"G\"}\n",
                             "touch.jsonl", events, error))
        << error;
    Engine engine;
    engine.GetOrAddSystem<InputSystem>().AddSource(std::make_unique<ScriptedInput>(events));
    struct Expect {
        bool down, held, up;
        int touches;
    };
    // One row per frame. The release at 0.06 s shows in the fourth: three frames of 1/60 s end at
    // 0.05 s and the fourth at about 0.067 s. In that frame held is already false, but the touch
    // is still counted; it is gone in the fifth.
    const Expect frames[] = {{false, false, false, 0},
                             {true, true, false, 1},
                             {false, true, false, 1},
                             {false, false, true, 1},
                             {false, false, false, 0}};
    for (int f = 0; f < 5; ++f) {
        engine.Frame(1 / 60.f);
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        EXPECT_EQ(Input::GetMouseButtonDown(0), frames[f].down);
        EXPECT_EQ(Input::GetMouseButton(0), frames[f].held);
        EXPECT_EQ(Input::GetMouseButtonUp(0), frames[f].up);
        EXPECT_EQ(Input::touchCount(), frames[f].touches);
        if (f == 2) {
            EXPECT_EQ(Input::mousePosition(), Vec3(130, 300, 0));
            EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
            // The change since the frame before: 130 - 100 = 30 and 300 - 500 = -200.
            EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, -200));
        }
    }
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::G));
    engine.Frame(1 / 60.f);
    // The script has no release for G. A key event is a press that lasts one frame, so both calls
    // are false in frame 7.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::G));
    EXPECT_FALSE(Input::GetKey(KeyCode::G));
}

// A press of the mouse alone moves the pointer but makes no touch; a finger
// (or the mouse of a machine without a touch screen) is touch 0 as well.
TEST(ScriptedInputTest, MousePressesAreTouchesOnlyWhenMarkedSo) {
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(
        ScriptedInput::Parse("{\"frame\": 1, \"event\": \"down\", \"x\": 100, \"y\": 500, \"touch\": false}\n"
                             "{\"frame\": 2, \"event\": \"move\", \"x\": 160, \"y\": 500}\n"
                             "{\"frame\": 3, \"event\": \"up\", \"x\": 160, \"y\": 500}\n"
                             "{\"frame\": 4, \"event\": \"down\", \"x\": 100, \"y\": 500}\n"
                             "{\"frame\": 5, \"event\": \"move\", \"x\": 160, \"y\": 500}\n",
                             "mouse.jsonl", events, error))
        << error;
    Engine engine;
    engine.GetOrAddSystem<InputSystem>().AddSource(std::make_unique<ScriptedInput>(events));
    // The press in frame 1 says touch false, and the move after it makes no touch either, although
    // it carries no mark itself. The press in frame 4 leaves the mark out, which means a touch, so
    // the count becomes 1.
    const int touches[] = {0, 0, 0, 1, 1};
    for (int f = 0; f < 5; ++f) {
        engine.Frame(1 / 60.f);
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        EXPECT_EQ(Input::touchCount(), touches[f]);
        if (f == 1) {
            EXPECT_TRUE(Input::GetMouseButton(0));
            EXPECT_EQ(Input::mousePosition(), Vec3(160, 500, 0));
        }
    }
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(60, 0));
}

TEST(ScriptedInputTest, AMalformedScriptIsRefusedNamingItsLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"frame\": 1, \"event\": \"down\", \"x\": 1, \"y\": 1}\n{\"frame\": 2, \"event\": \"tap\"}\n",
         "s.jsonl:2: unknown event \"tap\""},
        {"\n\n{\"frame\": 1, \"event\": \"down\"}\n", "s.jsonl:3: a pointer event needs numbers \"x\" and \"y\""},
        {"{\"frame\": 1, \"event\": \"down\", \"x\": 1, \"y\": 1\n",
         "s.jsonl:1: column 45: field 'y': invalid JSON (syntax error while parsing object - unexpected end of "
         "input; expected '}')"},
        {"{\"frame\": 1, \"event\": \"down\", \"x\": 1e400, \"y\": 1}\n",
         "s.jsonl:1: column 40: field 'x': invalid JSON (number out of range (1e400))"},
        {"{\"frame\": 1, \"event\": \"down\", \"x\": 1e300, \"y\": 1}\n", "s.jsonl:1: \"x\" or \"y\" out of range"},
        {"[[[[[[[[[[]]]]]]]]]]\n", "s.jsonl:1: nesting deeper than 8 levels"},
        {"{\"event\": \"pause\"}\n", "s.jsonl:1: give exactly one of \"frame\" or \"time\""},
        {"{\"frame\": 5, \"event\": \"pause\"}\n{\"frame\": 4, \"event\": \"resume\"}\n",
         "s.jsonl:2: events must be in time order"},
        {"{\"frame\": 1, \"event\": \"key\", \"key\": \"F13\"}\n", "s.jsonl:1: unknown key \"F13\""},
        {"{\"frame\": 1, \"event\": \"move\", \"x\": 1, \"y\": 1, \"touch\": false}\n",
         "s.jsonl:1: \"touch\" is true or false, on a \"down\" event"},
        {"{\"frame\": 1, \"event\": \"down\", \"x\": 1, \"y\": 1, \"touch\": 0}\n",
         "s.jsonl:1: \"touch\" is true or false, on a \"down\" event"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptedEvent> events;
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(c.text, "s.jsonl", events, error)) << c.text;
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
}  // namespace zv
