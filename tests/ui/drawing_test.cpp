// Drawing through a real Dear ImGui context without a window: the draw
// lists the UI fills are read back and measured.

#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/ui_system.h"
#include "tests/support/ui_test_support.h"

namespace zv {
namespace {

struct Bounds {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    int vertices = 0;
    Vec2 center() const { return {(minX + maxX) / 2, (minY + maxY) / 2}; }
};

Bounds Measure(const ImDrawList* list) {
    Bounds b;
    for (const ImDrawVert& v : list->VtxBuffer) {
        b.minX = std::min(b.minX, v.pos.x);
        b.maxX = std::max(b.maxX, v.pos.x);
        b.minY = std::min(b.minY, v.pos.y);
        b.maxY = std::max(b.maxY, v.pos.y);
        ++b.vertices;
    }
    return b;
}

class DrawingTest : public test::UiTest {
protected:
    // One engine frame inside a GUI frame, as the renderer opens it; the
    // lists stay readable until the next call.
    void DrawFrame() {
        if (UIPainter::FrameOpen()) ImGui::EndFrame();
        ImGui::NewFrame();
        engine.Frame(1.0f / 60);
    }
    const ImDrawList* Canvas() { return ImGui::GetBackgroundDrawList(); }

    test::GuiContext gui;
};

const char* kPanel = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 400]},
       {"type": "Image", "color": "#ff0000"}]},
    {"name": "Title", "components": [
       {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 400]},
       {"type": "Text", "text": "Record :120", "fontSize": 60, "alignment": "MiddleCenter"}]}]}]})";

TEST_F(DrawingTest, PanelsDrawOnlyWhileShown) {
    test::LoadScene(engine, kPanel);
    engine.Find("Canvas/Title")->SetActive(false);
    DrawFrame();
    EXPECT_TRUE(engine.GetSystem<UISystem>()->drewLastFrame());
    Bounds b = Measure(Canvas());
    EXPECT_GT(b.vertices, 0);
    // A strip 200 pixels tall at the bottom of a 960-pixel screen (y down).
    EXPECT_FLOAT_EQ(b.minY, 760);
    EXPECT_FLOAT_EQ(b.maxY, 960);
    EXPECT_FLOAT_EQ(b.minX, 0);
    EXPECT_FLOAT_EQ(b.maxX, 540);

    engine.Find("Canvas/Panel")->SetActive(false);
    DrawFrame();
    EXPECT_EQ(Measure(Canvas()).vertices, 0);
    engine.Find("Canvas/Panel")->SetActive(true);
    DrawFrame();
    EXPECT_GT(Measure(Canvas()).vertices, 0);
}

TEST_F(DrawingTest, FillDrawsPartOfTheBar) {
    test::LoadScene(engine, kPanel);
    engine.Find("Canvas/Title")->SetActive(false);
    engine.Find("Canvas/Panel")->GetComponent<Image>()->SetFillAmount(0.25f);
    DrawFrame();
    EXPECT_FLOAT_EQ(Measure(Canvas()).maxX, 135);
    engine.Find("Canvas/Panel")->GetComponent<Image>()->SetFillAmount(0);
    DrawFrame();
    EXPECT_EQ(Measure(Canvas()).vertices, 0);
}

TEST_F(DrawingTest, TextSitsWhereItsAnchorSays) {
    test::LoadScene(engine, kPanel);
    engine.Find("Canvas/Panel")->SetActive(false);
    auto* text = engine.Find("Canvas/Title")->GetComponent<Text>();
    // The title's rectangle: pixels 0..540 across, 0..200 down.
    struct Case {
        TextAnchor anchor;
        float centerX, centerY;  // where the text's middle should be, roughly
    };
    DrawFrame();
    Bounds middle = Measure(Canvas());
    ASSERT_GT(middle.vertices, 0);
    float w = middle.maxX - middle.minX, h = middle.maxY - middle.minY;
    EXPECT_GT(w, 100);  // 11 glyphs at 30 pixels
    EXPECT_NEAR(middle.center().x, 270, 4);
    EXPECT_NEAR(middle.center().y, 100, 6);

    const Case cases[] = {
        {TextAnchor::UpperLeft, w / 2, h / 2},
        {TextAnchor::LowerRight, 540 - w / 2, 200 - h / 2},
        {TextAnchor::MiddleLeft, w / 2, 100},
    };
    for (const auto& c : cases) {
        text->alignment = c.anchor;
        DrawFrame();
        Bounds b = Measure(Canvas());
        EXPECT_NEAR(b.center().x, c.centerX, 8) << TextAnchorName(c.anchor);
        EXPECT_NEAR(b.center().y, c.centerY, 10) << TextAnchorName(c.anchor);
    }
    text->text.clear();
    DrawFrame();
    EXPECT_EQ(Measure(Canvas()).vertices, 0);
}

TEST_F(DrawingTest, LongTextWrapsAtTheRectangle) {
    ImFont* font = UIPainter::PickFont(20, false);
    auto one = UIPainter::BreakLines(font, 20, "Tap and hold to push the road", 0);
    ASSERT_EQ(one.size(), 1u);
    auto wrapped = UIPainter::BreakLines(font, 20, "Tap and hold to push the road", one[0].width / 2);
    EXPECT_GE(wrapped.size(), 2u);
    for (auto& line : wrapped) {
        EXPECT_LE(line.width, one[0].width / 2 + 0.5f) << line.text;
        EXPECT_FALSE(line.text.starts_with(" ")) << line.text;
    }
    auto broken = UIPainter::BreakLines(font, 20, "Record\n\n120", 0);
    ASSERT_EQ(broken.size(), 3u);
    EXPECT_EQ(broken[1].text, "");
    EXPECT_EQ(broken[2].text, "120");
}

// A bar 200 x 20 pixels (400 x 40 canvas units) about its centre at
// (270, 480): turned 90 degrees it
// stands 20 x 200, turned 45 it spans the same square both ways, and the
// pointer still uses the upright rectangle.
TEST_F(DrawingTest, ATurnedImageIsDrawnTurnedAboutItsPivot) {
    struct Case {
        float degrees, width, height;
    };
    const float diagonal = (200 + 20) / std::sqrt(2.0f);
    const Case cases[] = {{0, 200, 20}, {90, 20, 200}, {-90, 20, 200}, {45, diagonal, diagonal}, {180, 200, 20}};
    test::LoadScene(engine, R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [
           {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 40]},
           {"type": "Image", "color": "#ff0000"}]}]}]})");
    GameObject* bar = engine.Find("Canvas/Bar");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        bar->transform().SetLocalEulerAngles(Vec3(0, 0, c.degrees));
        DrawFrame();
        Bounds b = Measure(Canvas());
        ASSERT_GT(b.vertices, 0);
        // (A turned quad gets ImGui's anti-aliased fringe, half a pixel out.)
        EXPECT_NEAR(b.maxX - b.minX, c.width, 1.6f);
        EXPECT_NEAR(b.maxY - b.minY, c.height, 1.6f);
        EXPECT_NEAR(b.center().x, 270, 0.6f);
        EXPECT_NEAR(b.center().y, 480, 0.6f);
        EXPECT_EQ(engine.GetSystem<UISystem>()->HitTest({360, 480}) != nullptr, true) << "the upright rectangle";
    }
    // Turning is anticlockwise on screen: the bar's right end goes up (to a
    // smaller y, as ImGui counts it).
    bar->transform().SetLocalEulerAngles(Vec3(0, 0, 30));
    DrawFrame();
    const ImDrawList* list = Canvas();
    float yAtRight = 0, maxX = -1e9f;
    for (const ImDrawVert& v : list->VtxBuffer) {
        if (v.pos.x > maxX) maxX = v.pos.x, yAtRight = v.pos.y;
    }
    EXPECT_LT(yAtRight, 480);
}

TEST_F(DrawingTest, WithoutAFrameNothingIsDrawnAndLogicStillRuns) {
    test::LoadScene(engine, kPanel);
    engine.Frame(1.0f / 60);  // no NewFrame: as headless
    EXPECT_FALSE(engine.GetSystem<UISystem>()->drewLastFrame());
    EXPECT_EQ(engine.GetSystem<UISystem>()->Elements().size(), 3u);
}

}  // namespace
}  // namespace zv
