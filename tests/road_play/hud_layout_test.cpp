// The road game's HUD as laid out on phone screens, portrait and landscape:
// the texts a player reads stand clear of each other and of a bottom
// banner, and read against the brightest sky behind them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/application.h"
#include "engine/base/paths.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/trajectory_predictor.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_overlay.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "road/road_camera_framing.h"
#include "road/zolvey_player.h"
#include "road_trial.h"

namespace zv::test {
namespace {

// Sizes in pixels, handed to Screen::SetSize. The shorter side also sets the banner's height in
// the tests below.
struct Screen2 {
    int width, height;
};
const Screen2 kScreens[] = {{540, 960}, {720, 1280}, {1080, 1920}, {960, 540}, {1280, 720}};

// The panel shown and the texts on it a player must read.
struct Panel {
    const char* name;
    // Full paths from the root, as Find takes them, with a panel listed before its own children;
    // the names in reading are bare object names, compared with UIElement::object->name.
    std::vector<const char*> shown;  // objects made active for the check
    std::vector<const char*> reading;
};
// Order matters: the camera framing tests pick the play panel as kPanels[1].
const Panel kPanels[] = {
    {"start", {"HUD/StartPanel"}, {"Go", "HelpText"}},
    {"play", {"HUD/PlayPanel", "HUD/PlayPanel/Perfect"}, {"Height", "Best"}},
    {"result", {"HUD/ResultPanel", "HUD/ResultPanel/NewRecord"}, {"RecordText", "ThisTop", "Badge", "Label"}},
};

// The comparisons are strict, so rects that only share an edge do not overlap: one ending at x =
// 100 and one starting there are clear of each other.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}
// The slack of a hundredth of a pixel on each side keeps float rounding in the layout from failing
// a rect that exactly fills its parent.
bool Holds(const Rect& outer, const Rect& inner) {
    const float e = 0.01f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.xMax() <= outer.xMax() + e &&
           inner.yMax() <= outer.yMax() + e;
}

// Turns an sRGB channel in 0..1 into linear light, since the luminance weights below apply to
// linear values only.
float Linear(float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }
float Luminance(const Color& c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
// Blends top onto an opaque under; the layer's own alpha multiplies the colour's. Black with alpha
// 0.5 in an element of alpha 0.8 covers 0.4, so white beneath it becomes 0.6 in each channel.
Color Over(const Color& top, float alpha, const Color& under) {
    const float a = top.a * alpha;
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}
float Contrast(const Color& x, const Color& y) {
    const float a = Luminance(x) + 0.05f, b = Luminance(y) + 0.05f;
    return std::max(a, b) / std::min(a, b);
}

// Gives the element's graphic of type T only if it puts something on screen; a missing object or
// component, a disabled one, or zero alpha in either the colour or the element gives null.
template <class T>
T* Drawn(const UIElement& e) {
    T* g = e.object ? e.object->GetComponent<T>() : nullptr;
    return g && g->enabled() && g->color.a > 0 && e.alpha > 0 ? g : nullptr;
}

class HudLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
        std::string error;
        // A fatal failure here keeps the test body from running, so the tests can use the trial's
        // scene without checking it again.
        ASSERT_TRUE(trial.Load("Tandrel", error)) << error;
    }
    // The screen size is global and outlives the fixture, so the tests' last size must not leak
    // into the next test.
    void TearDown() override { Screen::SetSize(540, 960); }

    void Show(const Panel& p) {
        // Hiding all three panels first lets Show be called repeatedly on one scene without a
        // panel from the previous call staying up.
        for (const char* path : {"HUD/StartPanel", "HUD/PlayPanel", "HUD/ResultPanel"})
            trial.engine().Find(path)->SetActive(false);
        for (const char* path : p.shown) trial.engine().Find(path)->SetActive(true);
        if (auto* text = trial.engine().Find("HUD/PlayPanel/Best")->GetComponent<Text>()) text->text = "BEST 114m";
        // Has to come last: Elements() is read straight afterwards and must reflect the panels and
        // text just set.
        trial.engine().GetSystem<UISystem>()->Relayout();
    }
    const std::vector<UIElement>& Elements() { return trial.engine().GetSystem<UISystem>()->Elements(); }

    // Against the brightest sky: what the images under it that hold it make of white.
    Color BackgroundOf(size_t index) {
        // Walks the elements from first to last, taking earlier ones as lying underneath, and
        // layers each image that holds the whole element onto white. The element's own index is
        // included, so an image on the same object counts; an image covering only part of it is
        // ignored.
        const std::vector<UIElement>& all = Elements();
        Color behind(1, 1, 1, 1);
        for (size_t i = 0; i <= index; ++i) {
            Image* image = Drawn<Image>(all[i]);
            if (image && Holds(all[i].screenRect, all[index].screenRect))
                behind = Over(image->color, all[i].alpha, behind);
        }
        return behind;
    }

    RoadTrial trial;
};

TEST_F(HudLayoutTest, TextsStandClearOfEachOtherAndOfABottomBanner) {
    for (const Screen2& s : kScreens) {
        // Set before Show, whose Relayout then works with this size.
        Screen::SetSize(s.width, s.height);
        // A banner of 50 points, 360 points across the shorter side.
        const float banner = 50.0f * float(std::min(s.width, s.height)) / 360.0f;
        for (const Panel& p : kPanels) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " " + p.name);
            Show(p);
            const std::vector<UIElement>& all = Elements();
            for (size_t i = 0; i < all.size(); ++i) {
                const UIElement& e = all[i];
                // Controls without text of their own must also clear the banner and stay on
                // screen, but only drawn texts go on to the overlap check.
                const bool control = e.object && e.object->GetComponent<Selectable>();
                if (!Drawn<Text>(e) && !control) continue;
                const Rect r = e.screenRect;
                const std::string name = e.object->name;
                // Screen y grows upwards, so r.y is the text's bottom edge.
                EXPECT_GE(r.y, banner - 0.01f) << name << " reaches into the banner";
                EXPECT_TRUE(Holds(Rect(0, 0, float(s.width), float(s.height)), r)) << name << " leaves the screen";
                if (!Drawn<Text>(e)) continue;
                // Runs over the full list rather than from i + 1, because an image before or after
                // the text may cut across it. Two overlapping texts are therefore reported twice,
                // once from each side.
                for (size_t j = 0; j < all.size(); ++j) {
                    const UIElement& o = all[j];
                    if (j == i || !Overlap(r, o.screenRect)) continue;
                    if (Drawn<Image>(o) && Holds(o.screenRect, r)) continue;  // its backing
                    // Elements that draw neither image nor text, such as plain containers, may
                    // share the space.
                    if (!Drawn<Image>(o) && !Drawn<Text>(o)) continue;
                    ADD_FAILURE() << name << " overlaps " << o.object->name;
                }
            }
        }
    }
}

TEST_F(HudLayoutTest, TextsToReadStandOutFromTheSky) {
    for (const Panel& p : kPanels) {
        Show(p);
        const std::vector<UIElement>& all = Elements();
        for (const char* name : p.reading) {
            auto it = std::find_if(all.begin(), all.end(), [&](const UIElement& e) { return e.object->name == name; });
            ASSERT_NE(it, all.end()) << name;
            Text* text = Drawn<Text>(*it);
            ASSERT_NE(text, nullptr) << name;
            // Translucent text takes on some of its background, so the blended colour is what gets
            // compared; 4.5 is the WCAG AA minimum for normal text.
            const Color behind = BackgroundOf(size_t(it - all.begin()));
            EXPECT_GE(Contrast(Over(text->color, it->alpha, behind), behind), 4.5f) << p.name << ": " << name;
        }
    }
}

// In landscape the readouts take a third of the height: the camera frames
// a runner high above its landing below them, not behind them.
TEST_F(HudLayoutTest, TheRunnerIsFramedBelowTheReadouts) {
    for (const Screen2& s : {Screen2{960, 540}, Screen2{1280, 720}, Screen2{540, 960}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Screen::SetSize(s.width, s.height);
        Show(kPanels[1]);
        // Fetched anew in each pass, because the scene is loaded again at the end of the loop.
        ZolveyPlayer* runner = trial.runner();
        trial.Drop(14);
        trial.Run(0.8, {});  // the camera eases in; the runner is still high
        const Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        // The backing's lower edge, band.y, is the line the top of the runner must stay under.
        const Rect band = trial.engine().Find("HUD/PlayPanel/HeightBack")->GetComponent<RectTransform>()->screenRect();
        const Vec3 at = runner->transform().position();
        const float radius = runner->GetComponent<SphereCollider>()->radius();
        const Vec3 top = camera->WorldToScreenPoint(at + Vec3(0, radius, 0));
        // Guards the check below, which a runner already back near the road would pass without
        // proving anything.
        EXPECT_GT(at.y, 8) << "the runner has already come down";
        EXPECT_LT(top.y, band.y) << "the runner is behind the readouts";
        EXPECT_GT(camera->WorldToScreenPoint(at).y, 0) << "the runner left the screen below";
        std::string error;
        ASSERT_TRUE(trial.Load("Tandrel", error)) << error;
    }
}

// A perfect take-off leaves the road near 30 m/s, faster than the camera
// eases after it: all the way up the runner must stay below the readouts.
TEST_F(HudLayoutTest, AFastTakeOffNeverCarriesTheRunnerBehindTheReadouts) {
    for (const Screen2& s : {Screen2{960, 540}, Screen2{540, 960}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Screen::SetSize(s.width, s.height);
        Show(kPanels[1]);
        ZolveyPlayer* runner = trial.runner();
        trial.Drop(1);
        trial.Run(0.5, {});
        // Replaces whatever velocity the short drop left, so the climb starts at 30 m/s without
        // needing a timed touch.
        runner->GetComponent<Rigidbody>()->SetVelocity(Vec3(0, 30, 0));
        const float radius = runner->GetComponent<SphereCollider>()->radius();
        const Rect band = trial.engine().Find("HUD/PlayPanel/HeightBack")->GetComponent<RectTransform>()->screenRect();
        int behind = 0;
        float highest = 0;
        // Three seconds in steps of a sixtieth, looked at after each step, since the camera may
        // lag for just a few frames in the middle of the climb.
        for (int frame = 0; frame < 180; ++frame) {
            trial.Run(1.0 / 60, {});
            const Vec3 at = runner->transform().position();
            highest = std::max(highest, at.y);
            // Half a pixel of tolerance, so that a runner held right at the edge is not counted.
            if (Camera::main()->WorldToScreenPoint(at + Vec3(0, radius, 0)).y > band.y + 0.5f) ++behind;
        }
        EXPECT_GT(highest, 25) << "the runner did not fly";
        EXPECT_EQ(behind, 0) << "frames of 180 with the runner behind the readouts";
        std::string error;
        ASSERT_TRUE(trial.Load("Tandrel", error)) << error;
    }
}

// A banner along the bottom edge, as the ad SDK's overlay shows one.
class BottomStrip : public ScreenOverlay {
public:
    explicit BottomStrip(float height) : height(height) {}
    void Refresh(const Vec2&) override {}
    bool HitTest(const Vec2& p) const override { return p.y < height; }
    void HandlePointer(const PointerState&) override {}
    void Draw(ImDrawList*) const override {}
    // The height in pixels that the strip reports as covered; the other overrides draw nothing and
    // ignore input.
    float BottomCover() const override { return height; }

private:
    float height;
};

// The landing the runner's path predicts is shown above a bottom banner, in
// portrait and landscape (where a banner of fixed height takes a sixth of
// the screen), and the runner still below the readouts.
TEST_F(HudLayoutTest, TheLandingIsFramedAboveABottomBanner) {
    for (const Screen2& s : {Screen2{960, 540}, Screen2{1280, 720}, Screen2{540, 960}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Screen::SetSize(s.width, s.height);
        const float banner = 50.0f * float(std::min(s.width, s.height)) / 360.0f;
        auto strip = std::make_shared<BottomStrip>(banner);
        ScreenOverlays::Install(strip);
        Show(kPanels[1]);
        ZolveyPlayer* runner = trial.runner();
        trial.Drop(14);
        trial.Run(0.8, {});
        const Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        auto* path = runner->GetComponent<TrajectoryPredictor>();
        // Checked before hitInfo() is read below, as the landing point means something only when
        // the predicted path hits.
        ASSERT_TRUE(path && path->hitSomething());
        const Rect band = trial.engine().Find("HUD/PlayPanel/HeightBack")->GetComponent<RectTransform>()->screenRect();
        const Vec3 at = runner->transform().position();
        const float radius = runner->GetComponent<SphereCollider>()->radius();
        // Tests a point 2 units below the landing, so a margin beneath the spot has to clear the
        // banner too.
        EXPECT_GT(camera->WorldToScreenPoint(path->hitInfo().point - Vec3(0, 2, 0)).y, banner)
            << "the landing is under the banner";
        EXPECT_LT(camera->WorldToScreenPoint(at + Vec3(0, radius, 0)).y, band.y) << "the runner is behind the readouts";
        // Overlays are registered globally: taking this strip out leaves the next pass with only
        // its own, of that screen's height.
        ScreenOverlays::Remove(strip);
        std::string error;
        ASSERT_TRUE(trial.Load("Tandrel", error)) << error;
    }
}

}  // namespace
}  // namespace zv::test
