/*
 * Checks UI layout at two levels: the scale and placement arithmetic through static calls, then
 * whole scenes laid out by engine frames. Rectangles have their origin at the bottom left with y
 * upwards, and canvas units become pixels through the canvas scale. The scene tests change objects
 * and then run a frame before reading rectangles, elements or hits, because the frame rebuilds the
 * layout. The one exception destroys an object and queries the old layout on purpose.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/ui_test_support.h"

namespace zv {
namespace {

struct ScaleCase {
    Vec2 screen;
    float match;
    float expected;
};

TEST(CanvasScale, ReferenceResolutionToScreen) {
    const Vec2 ref(1080, 1920);
    // The expected factors are the width ratio to the power (1 - match) times the height ratio to
    // the power match. For 2160 x 1920 at 0.5 that is the root of 2 times the root of 1, about
    // 1.4142.
    const ScaleCase cases[] = {
        {{540, 960}, 0.5f, 0.5f},  // same aspect: any match gives the plain ratio
        {{540, 960}, 0.0f, 0.5f},          {{1080, 1920}, 1.0f, 1.0f},
        {{1080, 1080}, 0.0f, 1.0f},                                 // square screen, fit the width
        {{1080, 1080}, 1.0f, 0.5625f},                              // fit the height
        {{1080, 1080}, 0.5f, 0.75f},                                // geometric mean of 1 and 0.5625
        {{2160, 1920}, 0.5f, 1.41421356f}, {{0, 960}, 0.5f, 1.0f},  // degenerate screen
        {{540, 960}, 7.0f, 0.5f},                                   // match held within 0..1
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Canvas::ScaleFactor(c.screen, ref, c.match), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    // A reference with a zero side has no usable ratio and gives 1, as a zero-width screen does.
    EXPECT_FLOAT_EQ(Canvas::ScaleFactor({540, 960}, {0, 1920}, 0.5f), 1.0f);
}

struct PlaceCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;
};

TEST(RectPlacement, AnchorsPivotAndSize) {
    const Rect parent(0, 0, 1080, 1920);
    // The size is the anchor span plus sizeDelta, and the pivot point sits at the anchors plus
    // anchoredPosition. For the top bar the pivot is at y 1920 - 30 = 1890, and with pivot 1 the
    // bottom edge is 1890 - 120 = 1770. For the right-aligned case x is 1080 - 16 - 300 = 764.
    const PlaceCase cases[] = {
        {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"stretched, 20 in from each side", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
        {"top bar hanging from the top edge", {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 120}, {0, 1770, 1080, 120}},
        {"bottom-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {10, 20, 50, 60}},
        {"right-aligned, pivot right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-16, 0}, {300, 80}, {764, 920, 300, 80}},
    };
    for (const auto& c : cases) {
        Rect r = RectTransform::Place(parent, c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
        EXPECT_EQ(r, c.expected) << c.what << ": got " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    // Inside an offset parent the result follows it.
    Rect inner = RectTransform::Place(Rect(100, 200, 400, 300), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    EXPECT_EQ(inner, Rect(100, 200, 400, 300));
}

// The canvas names no reference resolution, so the expected pixels rest on its default of 1080 x
// 1920. Label also leaves out its pivot, and its equal margins depend on that defaulting to the
// centre.
const char* kLayoutScene = R"({
  "objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Top", "components": [
         {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
          "anchoredPosition": [0, 0], "sizeDelta": [0, 200]},
         {"type": "Image"}],
       "children": [
         {"name": "Label", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40]},
            {"type": "Text", "text": "37m"}]}]},
      {"name": "Button", "scale": [2, 2, 1], "components": [
         {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
          "anchoredPosition": [0, 100], "sizeDelta": [400, 100]},
         {"type": "Image"}]}
    ]}
  ]
})";

class LayoutTest : public test::UiTest {};

TEST_F(LayoutTest, SceneElementsLandInScreenPixels) {
    test::LoadScene(engine, kLayoutScene);
    engine.Frame(1.0f / 60);  // 540 x 960: half the reference

    auto* top = engine.Find("Canvas/Top")->GetComponent<RectTransform>();
    // 200 units at scale 0.5 are 100 pixels, hanging from the top edge at 960.
    EXPECT_EQ(top->screenRect(), Rect(0, 860, 540, 100));
    EXPECT_EQ(top->rect(), Rect(-540, -200, 1080, 200));  // canvas units, pivot at the top edge
    // The transform carries the pivot in pixels, for code that treats UI
    // positions as screen points.
    EXPECT_EQ(engine.Find("Canvas/Top")->transform().position(), Vec3(270, 960, 0));

    auto* label = engine.Find("Canvas/Top/Label")->GetComponent<RectTransform>();
    // Label is 40 units smaller than Top each way, which is a margin of 10 pixels per side: 540 -
    // 20 by 100 - 20, starting at (10, 870).
    EXPECT_EQ(label->screenRect(), Rect(10, 870, 520, 80));

    // Scaled by 2 about its pivot (bottom centre): twice as wide and tall,
    // still standing on the same point.
    auto* button = engine.Find("Canvas/Button")->GetComponent<RectTransform>();
    // 400 x 100 units are 200 x 50 pixels, doubled by the object's scale to 400 x 100. The pivot
    // stays at (270, 50), so the left edge is 270 - 200 = 70.
    EXPECT_EQ(button->screenRect(), Rect(70, 50, 400, 100));
}

TEST_F(LayoutTest, FollowsTheScreenSize) {
    test::LoadScene(engine, kLayoutScene);
    // The screen now equals the reference, so the scale is 1 and Top's 200 units are 200 pixels.
    Screen::SetSize(1080, 1920);
    engine.Frame(1.0f / 60);
    auto* top = engine.Find("Canvas/Top")->GetComponent<RectTransform>();
    EXPECT_EQ(top->screenRect(), Rect(0, 1720, 1080, 200));
}

TEST_F(LayoutTest, HiddenPanelsLeaveTheLayout) {
    test::LoadScene(engine, kLayoutScene);
    engine.Frame(1.0f / 60);
    auto& ui = *engine.GetSystem<UISystem>();
    auto count = [&] { return ui.Elements().size(); };
    // Canvas counts as an element beside Top, Label and Button, though it has no image.
    EXPECT_EQ(count(), 4u);
    ASSERT_NE(ui.HitTest({270, 900}), nullptr);
    // The point is inside Label as well, yet the hit is Top: the text in front does not take the
    // pointer.
    EXPECT_EQ(ui.HitTest({270, 900})->object->name, "Top");

    engine.Find("Canvas/Top")->SetActive(false);
    engine.Frame(1.0f / 60);
    // Hiding Top takes its child Label out too, leaving Canvas and Button.
    EXPECT_EQ(count(), 2u);
    // Canvas still covers this point but has no image to hit, and Button reaches only up to y 150.
    EXPECT_EQ(ui.HitTest({270, 900}), nullptr);

    engine.Find("Canvas/Top")->SetActive(true);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(count(), 4u);

    engine.Find("Canvas")->SetActive(false);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(count(), 0u);
}

TEST_F(LayoutTest, CanvasGroupsMultiplyAndCanLetThePointerThrough) {
    test::LoadScene(engine, kLayoutScene);
    GameObject* top = engine.Find("Canvas/Top");
    auto* outer = engine.Find("Canvas")->AddComponent<CanvasGroup>();
    auto* inner = top->AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    inner->alpha = 0.5f;
    engine.Frame(1.0f / 60);
    auto& ui = *engine.GetSystem<UISystem>();
    for (const UIElement& e : ui.Elements()) {
        // Top and Label sit under both groups, 0.5 x 0.5 = 0.25, while Canvas and Button are only
        // under the outer one.
        float expected = e.object.Get() == top || e.object->name == "Label" ? 0.25f : 0.5f;
        EXPECT_FLOAT_EQ(e.alpha, expected) << e.object->name;
    }
    EXPECT_NE(ui.HitTest({270, 900}), nullptr);
    inner->blocksRaycasts = false;
    engine.Frame(1.0f / 60);
    EXPECT_EQ(ui.HitTest({270, 900}), nullptr);
}

TEST_F(LayoutTest, ElementsDestroyedSinceTheLayoutReadAsNone) {
    test::LoadScene(engine, kLayoutScene);
    engine.Frame(1.0f / 60);
    // No frame runs between this and the hit test, so the query meets a layout made while Top and
    // Label still existed.
    engine.DestroyImmediate(engine.Find("Canvas/Top"));
    auto& ui = *engine.GetSystem<UISystem>();
    EXPECT_EQ(ui.HitTest({270, 900}), nullptr);
    EXPECT_FALSE(ui.IsPointerOverUI());
    engine.Frame(1.0f / 60);
    EXPECT_EQ(ui.Elements().size(), 2u);
}

TEST_F(LayoutTest, CanvasesDrawInSortingOrder) {
    // Front is listed first in the scene, so Back can come first in the elements only through its
    // lower sortingOrder.
    test::LoadScene(engine, R"({"objects": [
      {"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 5}, {"type": "Image"}]},
      {"name": "Back", "components": [{"type": "Canvas", "sortingOrder": -1}, {"type": "Image"}]}]})");
    engine.Frame(1.0f / 60);
    auto& ui = *engine.GetSystem<UISystem>();
    ASSERT_EQ(ui.Elements().size(), 2u);
    EXPECT_EQ(ui.Elements()[0].object->name, "Back");
    // The front canvas covers the whole screen and is hit first.
    EXPECT_EQ(ui.HitTest({10, 10})->object->name, "Front");
}

}  // namespace
}  // namespace zv
