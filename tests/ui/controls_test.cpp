/*
 * Checks that buttons and toggles loaded from scene JSON turn pointer input into calls on another
 * object's component, and that images keep and apply their fill amount. Pointer events are pushed
 * into the input system, an engine frame handles them, and the control calls the method its
 * binding names on a fake component that merely records what it got. The component types must be
 * registered under their JSON names before a scene is loaded. The fill tests on a bare Image need
 * no engine at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "tests/support/registered_types.h"
#include "tests/support/ui_test_support.h"

namespace zv {
namespace {

// Stands for a HUD: public operations that controls call by name.
class FakeHud : public Component {
public:
    int nextGames = 0;
    std::vector<bool> soundValues;
    std::vector<int> levels;
    void OnNextGame() { ++nextGames; }
    void ToggleSound(bool isOn) { soundValues.push_back(isOn); }
    void SetLevel(int level) { levels.push_back(level); }
};
// Sits ahead of FakeHud on the HUD object, so a binding works only if the search for its method
// goes on past a component that lacks it.
class Bystander : public Component {};

void RegisterFakeHudType() {
    RegisterType<FakeHud>("FakeHud", [](TypeBuilder<FakeHud>& t) {
        t.Method("OnNextGame", &FakeHud::OnNextGame)
            .Method("ToggleSound", &FakeHud::ToggleSound)
            .Method("SetLevel", &FakeHud::SetLevel);
    });
}
// The bool is there for its initialiser, which makes the call during static initialisation, ahead
// of any test that loads a scene naming this type.
const bool fakeHudRegistered = test::RegisterBeforeTests({RegisterFakeHudType});
void RegisterBystanderType() { RegisterType<Bystander>("Bystander"); }
const bool bystanderRegistered = test::RegisterBeforeTests({RegisterBystanderType});

// A 400 x 200 button in the middle of a 540 x 960 screen (pixels 170..370
// across, 430..530 up), a toggle above it with a mark, and the HUD object
// whose first component has none of the operations.
const char* kControls = R"({
  "objects": [
    {"name": "HUD", "components": [{"type": "Bystander"}, {"type": "FakeHud"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Next", "components": [
         {"type": "RectTransform", "sizeDelta": [400, 200]},
         {"type": "Image", "color": "#3080ff"},
         {"type": "Button", "onClick": {"target": "HUD", "method": "OnNextGame"}}],
       "children": [
         {"name": "Label", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Text", "text": "Next"}]}]},
      {"name": "Sound", "components": [
         {"type": "RectTransform", "anchoredPosition": [0, 400], "sizeDelta": [120, 120]},
         {"type": "Image"},
         {"type": "Toggle", "isOn": false, "graphic": "Canvas/Sound/Mark",
          "onValueChanged": {"target": "HUD", "method": "ToggleSound"}}],
       "children": [
         {"name": "Mark", "components": [{"type": "RectTransform"}, {"type": "Image", "raycastTarget": false}]}]}
    ]}
  ]
})";

// Centre of the 540 x 960 screen, where the button sits with no offset of its own.
const Vec2 kButton(270, 480);
// A canvas unit is half a pixel here (the 400-unit button is 200 pixels wide), so 400 units above
// the centre is 480 + 200 = 680. The toggle covers 650..710 up, clear of the button's top at 530.
const Vec2 kToggle(270, 680);

class ControlsTest : public test::UiTest {
protected:
    // The base call comes first: it resets input, sets the screen size the pixel positions rely
    // on, and adds the input system that Push uses. If the assertion fails, gtest skips the test
    // body.
    void SetUp() override {
        test::UiTest::SetUp();
        test::LoadScene(engine, kControls);
        engine.Frame(1.0f / 60);
        hud = engine.Find("HUD")->GetComponent<FakeHud>();
        ASSERT_NE(hud, nullptr);
    }
    // Not owned: it points into the loaded scene and dangles once the HUD object is destroyed.
    FakeHud* hud = nullptr;
};

TEST_F(ControlsTest, ButtonClickReachesTheBoundOperation) {
    struct Case {
        const char* what;
        Vec2 down, up;
        int clicks;
    };
    // A click needs both ends on the button, though not at the same point: the label case moves
    // from (200, 450) to (360, 520), both within 170..370 by 430..530. The last case presses at x
    // = 370 exactly, so the right edge itself counts as outside.
    const Case cases[] = {
        {"press and release inside", kButton, kButton, 1},
        {"on the label over the button", {200, 450}, {360, 520}, 1},
        {"released outside", kButton, {100, 100}, 0},
        {"pressed outside, released inside", {100, 100}, kButton, 0},
        {"just past the right edge", {370, 480}, {370, 480}, 0},
    };
    for (const auto& c : cases) {
        hud->nextGames = 0;
        Tap(c.down, c.up);
        EXPECT_EQ(hud->nextGames, c.clicks) << c.what;
    }
}

// Both came between two frames: the press is seen in the first, the
// release in the next, and that is one click.
TEST_F(ControlsTest, PressAndReleaseInOneFrameClicks) {
    // Tap would not do here, since it runs a frame between the press and the release.
    Push(InputEvent::Type::PointerDown, kButton);
    Push(InputEvent::Type::PointerUp, kButton);
    engine.Frame(1.0f / 60);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(hud->nextGames, 1);
}

// Each obstacle is lifted before the next is set, so every zero has a single cause. The final
// count of exactly 1 also shows that no refused tap was kept and delivered later.
TEST_F(ControlsTest, ControlsThatCannotBeUsedDoNothing) {
    auto* button = engine.Find("Canvas/Next")->GetComponent<Button>();
    button->interactable = false;
    Tap(kButton);
    EXPECT_EQ(hud->nextGames, 0) << "not interactable";
    button->interactable = true;

    // The group goes on the canvas, the button's parent, so this covers a setting inherited from
    // above.
    auto* group = engine.Find("Canvas")->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(kButton);
    EXPECT_EQ(hud->nextGames, 0) << "canvas group not interactable";
    group->interactable = true;

    engine.Find("Canvas/Next")->SetActive(false);
    Tap(kButton);
    EXPECT_EQ(hud->nextGames, 0) << "hidden";
    // Finding the object by path has to work while it is inactive, or it could not be shown again
    // this way.
    engine.Find("Canvas/Next")->SetActive(true);

    Tap(kButton);
    EXPECT_EQ(hud->nextGames, 1) << "usable again";
}

TEST_F(ControlsTest, APanelOnTopTakesThePress) {
    GameObject* cover = engine.CreateObject("Cover");
    cover->transform().SetParent(&engine.Find("Canvas")->transform(), false);
    cover->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);  // no rect: fills the canvas
    Tap(kButton);
    EXPECT_EQ(hud->nextGames, 0);
    // The cover stays in place and active; just its claim on the pointer is dropped, so the same
    // tap now reaches the button.
    cover->GetComponent<Image>()->raycastTarget = false;
    Tap(kButton);
    EXPECT_EQ(hud->nextGames, 1);
}

TEST_F(ControlsTest, ButtonTintsWhileHeld) {
    auto* image = engine.Find("Canvas/Next")->GetComponent<Image>();
    auto* button = engine.Find("Canvas/Next")->GetComponent<Button>();
    Push(InputEvent::Type::PointerDown, kButton);
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(image->stateTint(), button->pressedColor);
    Push(InputEvent::Type::PointerMove, {10, 10});  // dragged off: no longer pressed
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(image->stateTint(), button->normalColor);
    Push(InputEvent::Type::PointerUp, {10, 10});
    // Set before the frame that handles the release, so that one frame must end in the disabled
    // colour, not the normal one.
    button->interactable = false;
    engine.Frame(1.0f / 60);
    EXPECT_EQ(image->stateTint(), button->disabledColor);
}

TEST_F(ControlsTest, ToggleReportsEveryChangeOfValue) {
    auto* toggle = engine.Find("Canvas/Sound")->GetComponent<Toggle>();
    auto* mark = engine.Find("Canvas/Sound/Mark")->GetComponent<Image>();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(mark->stateHidden());

    Tap(kToggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FALSE(mark->stateHidden());
    Tap(kToggle);
    EXPECT_EQ(hud->soundValues, (std::vector<bool>{true, false}));

    toggle->SetIsOn(false);  // no change, no notice
    toggle->SetIsOn(true);
    // Changes the value silently, leaving the toggle off, so the SetIsOn(true) below is a real
    // change and is reported.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(hud->soundValues, (std::vector<bool>{true, false, true}));

    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool v) { heard.push_back(v); });
    toggle->SetIsOn(true);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(hud->soundValues.back(), true);
}

TEST_F(ControlsTest, FixedArgumentsAndCodeBindings) {
    auto* button = engine.Find("Canvas/Next")->GetComponent<Button>();
    // The scene already binds OnNextGame, and an equal second binding is kept rather than merged,
    // hence two calls from one tap. The refused name below adds nothing to that count.
    ASSERT_TRUE(button->onClick.AddPersistentCall(engine.Find("HUD"), "OnNextGame"));
    EXPECT_FALSE(button->onClick.AddPersistentCall(engine.Find("HUD"), "NoSuchOperation"));
    int heard = 0;
    button->onClick.AddListener([&] { ++heard; });
    Tap(kButton);
    EXPECT_EQ(hud->nextGames, 2);
    EXPECT_EQ(heard, 1);
}

TEST_F(ControlsTest, TargetGoneIsSkippedWithAWarning) {
    ScopedLogCapture log;
    // From here the fixture's hud pointer must not be read. The button outlives its target, and
    // the tap must end in a warning instead of a call.
    engine.DestroyImmediate(engine.Find("HUD"));
    Tap(kButton);
    EXPECT_TRUE(log->ContainsSubstring("the target of 'OnNextGame' is gone")) << testing::PrintToString(log->Texts());
}

// Has no scene of its own, unlike ControlsTest, so each test loads the text it needs.
class BindingFileTest : public test::UiTest {};

TEST_F(BindingFileTest, ArgumentFromTheFileIsPassed) {
    // Here onClick is a list, where the other scene gives a single object; both entries must run
    // from one tap. Image and Button sit on the canvas object itself, so a tap near the corner at
    // (5, 5) hits.
    test::LoadScene(engine, R"({"objects": [
      {"name": "HUD", "components": [{"type": "FakeHud"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "HUD", "method": "SetLevel", "argument": 4},
                                       {"target": "HUD", "method": "OnNextGame"}]}]}]})");
    engine.Frame(1.0f / 60);
    Tap({5, 5});
    auto* hud = engine.Find("HUD")->GetComponent<FakeHud>();
    EXPECT_EQ(hud->levels, std::vector<int>{4});
    EXPECT_EQ(hud->nextGames, 1);
}

TEST_F(BindingFileTest, BrokenBindingsRefuseTheScene) {
    struct Case {
        const char* binding;
        const char* message;
    };
    // Each binding is spliced in as the value of onClick, and the message is just a part of the
    // error expected.
    const Case cases[] = {
        {R"({"target": "HUD", "method": "OnNextGam"})", "no component on 'HUD' has the operation 'OnNextGam'"},
        {R"({"target": "Nowhere", "method": "OnNextGame"})", "'target'"},
        {R"({"target": "HUD"})", "'method'"},
        {R"({"target": "HUD", "method": "SetLevel", "argument": [1]})", "'argument'"},
        {R"({"target": "HUD", "method": "OnNextGame", "delay": 1})", "unknown key 'delay'"},
        {R"("OnNextGame")", "expected {"},
    };
    for (const auto& c : cases) {
        std::string text = std::string(R"({"objects": [{"name": "HUD", "components": [{"type": "FakeHud"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "Button", "onClick": )") +
                           c.binding + "}]}]}";
        std::string error;
        // Loads directly because test::LoadScene asserts success, while here the load must fail
        // and leave its reason in error.
        EXPECT_FALSE(engine.Scenes().LoadNowFromJson(engine, "Broken", test::ParseScene(text), error)) << c.binding;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The error must also name the property, so that a scene's author can find the bad
        // binding.
        EXPECT_NE(error.find("onClick"), std::string::npos) << error;
    }
}

struct FillCase {
    float set;
    float expected;
};

TEST(ImageFill, HeldWithinZeroToOne) {
    // NaN needs its own case: comparisons with it are false, so a limit written as plain
    // comparisons could let it through. It must become 0, while infinity is held to 1.
    const FillCase cases[] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {1.7f, 1}, {NAN, 0}, {INFINITY, 1}};
    Image image;
    for (const auto& c : cases) {
        image.SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.expected) << c.set;
    }
}

TEST(ImageFill, DrawsTheFilledPart) {
    Image image;
    // Spans 100..300 and 50..90. A quarter across is 50 wide, starting at 100 or, from the far
    // end, at 300 - 50 = 250. A quarter of the height is 10, starting at 50 or at 90 - 10 = 80.
    const Rect full(100, 50, 200, 40);
    image.SetFillAmount(0.25f);
    EXPECT_EQ(image.FilledPart(full), Rect(100, 50, 50, 40));
    image.fillOrigin = 1;
    EXPECT_EQ(image.FilledPart(full), Rect(250, 50, 50, 40));
    image.fillMethod = FillMethod::Vertical;
    EXPECT_EQ(image.FilledPart(full), Rect(100, 80, 200, 10));
    image.fillOrigin = 0;
    EXPECT_EQ(image.FilledPart(full), Rect(100, 50, 200, 10));
}

// The loader must apply the same limit as SetFillAmount: 2.5 reads back as 1 straight after
// loading, with no frame run.
TEST_F(BindingFileTest, FillFromTheFileIsHeldToo) {
    test::LoadScene(engine, R"({"objects": [{"name": "Bar", "components": [
      {"type": "Image", "fillAmount": 2.5, "fillMethod": "Horizontal"}]}]})");
    EXPECT_FLOAT_EQ(engine.Find("Bar")->GetComponent<Image>()->fillAmount(), 1.0f);
}

}  // namespace
}  // namespace zv
