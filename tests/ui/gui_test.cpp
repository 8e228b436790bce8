/*
 * Runs a component's OnGUI label through engine frames and checks both what is recorded and what
 * reaches ImGui. Readout sizes its label from the Screen at the time of the call, so each test
 * expects numbers that follow from the current height. The recorded list can be read without
 * ImGui, while the drawing test needs an open ImGui frame.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/core/registry.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_system.h"
#include "tests/support/registered_types.h"
#include "tests/support/ui_test_support.h"

namespace zv {
namespace {

class Readout : public Component {
public:
    std::string text = "16.7 ms (60 fps)";
    void OnGUI() override {
        // Integer arithmetic drops the fraction: a height of 1920 gives 38 and 960 gives 19.
        int size = Screen::height() * 2 / 100;
        GUIStyle style;
        style.alignment = TextAnchor::UpperLeft;
        style.fontSize = size;
        style.normal.textColor = Color(1, 1, 1, 1);
        GUI::Label(Rect(0, 0, float(Screen::width()), float(size)), text, style);
    }
};
void RegisterReadoutType() {
    RegisterType<Readout>("Readout", [](TypeBuilder<Readout>& t) { t.Field("text", &Readout::text); });
}
const bool readoutRegistered = test::RegisterBeforeTests({RegisterReadoutType});

class GuiTest : public test::UiTest {};

TEST_F(GuiTest, OnGuiLabelsAreRecordedEachFrame) {
    engine.GetOrAddSystem<UISystem>();
    GameObject* go = engine.CreateObject("FPS");
    go->AddComponent<Readout>();
    Screen::SetSize(1080, 1920);
    engine.Frame(1.0f / 60);
    ASSERT_EQ(GUI::Labels().size(), 1u);
    // This refers into the list that the next Frame refills, so it is read only before then.
    const GUILabel& label = GUI::Labels()[0];
    EXPECT_EQ(label.text, "16.7 ms (60 fps)");
    EXPECT_EQ(label.rect, Rect(0, 0, 1080, 38));
    EXPECT_EQ(label.style.fontSize, 38);
    EXPECT_EQ(label.style.alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(label.style.normal.textColor, Color(1, 1, 1, 1));

    engine.Frame(1.0f / 60);
    EXPECT_EQ(GUI::Labels().size(), 1u) << "each pass starts empty";
    go->SetActive(false);
    // With its one caller inactive the list must still be cleared, or the old label would linger.
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(GUI::Labels().empty());
}

TEST_F(GuiTest, LabelsDrawOnTopInScreenPixels) {
    engine.GetOrAddSystem<UISystem>();
    engine.CreateObject("FPS")->AddComponent<Readout>();
    test::GuiContext gui;
    // The ImGui frame has to be open before the engine frame, which adds the label's vertices to
    // its foreground list.
    ImGui::NewFrame();
    engine.Frame(1.0f / 60);
    const ImDrawList* top = ImGui::GetForegroundDrawList();
    ASSERT_GT(top->VtxBuffer.Size, 0);
    float maxY = 0, minX = 1e9f;
    for (const ImDrawVert& v : top->VtxBuffer) {
        maxY = std::max(maxY, v.pos.y);
        minX = std::min(minX, v.pos.x);
    }
    EXPECT_LE(maxY, 960 * 2 / 100 + 2);  // within the label's 19-pixel strip at the top
    EXPECT_LT(minX, 5);
}

TEST(GuiStyle, ZeroFontSizeMeansTheDefault) {
    GUIStyle style;
    EXPECT_EQ(style.EffectiveFontSize(), GUIStyle::kDefaultFontSize);
    style.fontSize = 21;
    EXPECT_EQ(style.EffectiveFontSize(), 21);
}

}  // namespace
}  // namespace zv
