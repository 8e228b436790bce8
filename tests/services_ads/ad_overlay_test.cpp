// The SDK's test adverts, installed over the UI, drawn by the UI system and
// worked through the pointer, with the real ad SDK on a clock the test moves.

#include <gtest/gtest.h>

#include <imgui.h>

#include <string>
#include <vector>

#include "engine/base/main_thread_queue.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "sdk/ads/mediation_sdk.h"
#include "services/ad_overlay.h"
#include "tests/support/registered_types.h"
#include "tests/support/test_adverts.h"
#include "tests/support/ui_test_support.h"

namespace zv {
namespace {

// Drives interstitial, banner and rewarded adverts through engine frames and simulated presses,
// and checks what the overlay shows, which SDK events come back and whether the UI beneath is
// reached. The SDK reads adClock, which stands still between calls to Settle, so load times and
// close delays pass without real waiting. Handlers append the event name and advert id to seen,
// while a full-screen button beneath calls PressCounter::Pressed, so counter->presses shows a
// press that got past the adverts. A typical test requests an advert, settles past its loading,
// taps, and settles again before it reads seen.
class PressCounter : public Component {
public:
    int presses = 0;
    void Pressed() { ++presses; }
};
void RegisterPressCounterType() {
    RegisterType<PressCounter>("PressCounter",
                               [](TypeBuilder<PressCounter>& t) { t.Method("Pressed", &PressCounter::Pressed); });
}
const bool pressCounterRegistered = test::RegisterBeforeTests({RegisterPressCounterType});

// Seconds on the SDK's clock. It outlives each fixture, so SetUp puts it back to 0 before the SDK
// starts.
double adClock = 0;

class AdOverlayTest : public test::UiTest {
protected:
    void SetUp() override {
        test::UiTest::SetUp();
        AdOverlay::Install();
        adClock = 0;
        sdk = test::StartTestAdverts([] { return adClock; }, 3);
        // Builds one handler per event, giving entries such as "BannerClicked banner". It keeps
        // only the pointer to the name, which holds because the callers pass string literals.
        auto record = [this](const char* name) {
            return [this, name](const std::string& id) { seen.push_back(std::string(name) + " " + id); };
        };
        sdk->Events().BannerClicked.Subscribe(record("BannerClicked"));
        sdk->Events().InterstitialClicked.Subscribe(record("InterstitialClicked"));
        sdk->Events().InterstitialDismissed.Subscribe(record("InterstitialDismissed"));
        sdk->Events().RewardedVideoClicked.Subscribe(record("RewardedVideoClicked"));
        Settle(0.2);

        // A full-screen button beneath the adverts.
        test::LoadScene(engine, R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"},
          {"type": "PressCounter"}, {"type": "Image"},
          {"type": "Button", "onClick": {"target": "Canvas", "method": "Pressed"}}]}]})");
        counter = engine.Find("Canvas")->GetComponent<PressCounter>();
    }
    // The adverts stop first because their handlers write to this fixture's seen.
    void TearDown() override {
        test::StopTestAdverts(sdk);
        test::UiTest::TearDown();
    }
    // Takes an absolute time, not a step: adClock + 3 moves the SDK on by three seconds, while
    // plain adClock runs two frames with its clock standing still. The engine's own time moves by
    // 2/60 s either way.
    void Settle(double t) {
        adClock = t;
        engine.Frame(1.0f / 60);
        engine.Frame(1.0f / 60);
    }
    void ShowInterstitial() {
        sdk->RequestInterstitial("inter");
        Settle(adClock + 0.2);
        ASSERT_TRUE(sdk->IsInterstitialReady("inter"));
        sdk->ShowInterstitial("inter");
        Settle(adClock);
    }
    const AdOverlay& overlay() { return AdOverlay::Install(); }

    std::shared_ptr<ads::MediationSdk> sdk;
    std::vector<std::string> seen;
    PressCounter* counter = nullptr;
};

TEST_F(AdOverlayTest, InterstitialTakesThePointerAndClosesAfterItsDelay) {
    ShowInterstitial();
    ASSERT_TRUE(overlay().FullScreen());
    ASSERT_EQ(overlay().Controls().size(), 1u) << "no close control yet";
    // 540 - 48 = 492 and 960 - 48 = 912. Heights count from the bottom edge, so this is near the
    // top right corner.
    const Vec2 closeSpot(540 - 18 - 30, 960 - 18 - 30);  // the close control's centre, once shown

    Tap(closeSpot);
    Settle(adClock);
    EXPECT_EQ(seen, std::vector<std::string>{"InterstitialClicked inter"}) << "before the delay it is the advert";
    EXPECT_EQ(counter->presses, 0) << "the UI beneath gets nothing";

    // The same spot is tapped again after the delay: the control added at index 1 now wins over
    // the advert at index 0, so the tap dismisses instead of clicking.
    Settle(adClock + 3);
    ASSERT_EQ(overlay().Controls().size(), 2u);
    EXPECT_EQ(overlay().Controls()[1].part, AdOverlay::Part::InterstitialClose);
    Tap(closeSpot);
    Settle(adClock);
    EXPECT_EQ(seen.back(), "InterstitialDismissed inter");
    EXPECT_FALSE(overlay().FullScreen());

    Tap({270, 480});
    EXPECT_EQ(counter->presses, 1) << "the UI works again";
}

TEST_F(AdOverlayTest, BannerSitsWhereTheSdkPutsItAndTakesItsClicks) {
    sdk->RequestBanner("banner", ads::BannerPosition::BottomCenter, ads::MaxAdSize::Fixed(320, 50));
    Settle(adClock + 0.2);
    ASSERT_EQ(overlay().Controls().size(), 1u);
    // 540 pixels for 360 points: 480 x 75 pixels, centred on the bottom edge.
    EXPECT_EQ(overlay().Controls()[0].rect, Rect(30, 0, 480, 75));
    EXPECT_FALSE(overlay().FullScreen());

    // At 1.5 pixels to the point the banner spans x from 30 to 510 and y from 0 to 75, so y = 30
    // hits it and y = 500 misses.
    Tap({270, 30});
    Settle(adClock);
    EXPECT_EQ(seen, std::vector<std::string>{"BannerClicked banner"});
    EXPECT_EQ(counter->presses, 0);
    Tap({270, 500});
    EXPECT_EQ(counter->presses, 1) << "beside the banner the UI is used";
}

// A phone keeps its density when it turns, so a banner is as tall in
// landscape as in portrait (it does not grow with the wider side).
TEST_F(AdOverlayTest, ABannerKeepsItsHeightInLandscape) {
    // The scale follows the shorter side over 360 points: 2400x1080 gives 3, so 320 x 50 points
    // become 960 x 150 pixels, starting at x = (2400 - 960) / 2 = 720.
    struct Case {
        int width, height;
        Rect expected;
    };
    const Case cases[] = {
        {540, 960, Rect(30, 0, 480, 75)},    {720, 1280, Rect(40, 0, 640, 100)},   {960, 540, Rect(240, 0, 480, 75)},
        {1280, 720, Rect(320, 0, 640, 100)}, {2400, 1080, Rect(720, 0, 960, 150)},
    };
    // Requested once before the loop, so the cases also check that a banner already on screen is
    // laid out again after a resize.
    sdk->RequestBanner("banner", ads::BannerPosition::BottomCenter, ads::MaxAdSize::Fixed(320, 50));
    Settle(adClock + 0.2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        Settle(adClock);
        ASSERT_EQ(overlay().Controls().size(), 1u);
        EXPECT_EQ(overlay().Controls()[0].rect, c.expected);
        EXPECT_EQ(overlay().BottomCover(), c.expected.height) << "the game frames its view above it";
    }
}

// What the game keeps its view above: banners on the bottom edge only, and
// nothing while a full-screen advert stands in front of the game.
TEST_F(AdOverlayTest, OnlyBannersOnTheBottomEdgeCoverIt) {
    sdk->RequestBanner("banner", ads::BannerPosition::TopCenter, ads::MaxAdSize::Fixed(320, 50));
    Settle(adClock + 0.2);
    ASSERT_EQ(overlay().Controls().size(), 1u);
    EXPECT_EQ(overlay().BottomCover(), 0);
    sdk->DestroyBanner("banner");
    sdk->RequestBanner("banner", ads::BannerPosition::BottomLeft, ads::MaxAdSize::Fixed(320, 50));
    Settle(adClock + 0.2);
    ASSERT_EQ(overlay().Controls().size(), 1u);
    EXPECT_EQ(overlay().BottomCover(), 75);
    EXPECT_EQ(ScreenOverlays::BottomCover(), 75);
    // The bottom banner is not destroyed; its 75 pixels stop counting only because the
    // interstitial is in front.
    ShowInterstitial();
    EXPECT_EQ(overlay().BottomCover(), 0);
}

// The game reads Input; a press that lands on an advert must not show up
// there at any moment of it, even when it is dragged off the advert.
TEST_F(AdOverlayTest, APressOnTheBannerIsKeptFromTheGamesPointer) {
    sdk->RequestBanner("banner", ads::BannerPosition::BottomCenter, ads::MaxAdSize::Fixed(320, 50));
    Settle(adClock + 0.2);
    struct Seen {
        bool game = false, captured = false;
    };
    // Runs one frame and samples straight after it, so a down, held or up state that lasts a
    // single frame is still caught.
    auto frame = [&] {
        engine.Frame(1.0f / 60);
        Seen s;
        s.game = Input::GetMouseButtonDown(0) || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0) ||
                 Input::touchCount() > 0;
        const PointerState& c = Input::CapturedPointer();
        s.captured = c.down || c.held || c.up;
        return s;
    };
    // One event per frame: press on the banner, drag to y = 500, let go there. All three frames
    // must stay captured, because the place where a press begins decides who owns it until
    // release.
    Push(InputEvent::Type::PointerDown, {270, 30});
    std::vector<Seen> seenFrames{frame()};
    Push(InputEvent::Type::PointerMove, {270, 500});
    seenFrames.push_back(frame());
    Push(InputEvent::Type::PointerUp, {270, 500});
    seenFrames.push_back(frame());
    for (size_t i = 0; i < seenFrames.size(); ++i) {
        EXPECT_FALSE(seenFrames[i].game) << "frame " << i << ": the game saw the banner's press";
        EXPECT_TRUE(seenFrames[i].captured) << "frame " << i;
    }
    EXPECT_EQ(Input::CapturedPointer().position, Vec2(270, 500));
    EXPECT_EQ(counter->presses, 0) << "let go over the button: still the banner's press";
    EXPECT_TRUE(seen.empty()) << "let go beside the banner: no click";

    // A new press that begins beside the banner goes to the game, so the capture ended with the
    // release.
    Push(InputEvent::Type::PointerDown, {270, 500});
    Seen beside = frame();
    EXPECT_TRUE(beside.game);
    EXPECT_FALSE(beside.captured);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(AdOverlayTest, RewardedVideoCannotBeClosedDuringItsCountdown) {
    sdk->RequestRewardedVideo("video");
    Settle(adClock + 0.2);
    ASSERT_TRUE(sdk->HasRewardedVideo("video"));
    sdk->ShowRewardedVideo("video");
    Settle(adClock);
    ASSERT_TRUE(overlay().FullScreen());
    EXPECT_EQ(overlay().Controls().size(), 1u);
    Tap({100, 100});
    Settle(adClock);
    EXPECT_EQ(seen, std::vector<std::string>{"RewardedVideoClicked video"});
    // Past the countdown the close control joins the advert, at index 1.
    Settle(adClock + 10);
    ASSERT_EQ(overlay().Controls().size(), 2u);
    EXPECT_EQ(overlay().Controls()[1].part, AdOverlay::Part::RewardedClose);
}

TEST_F(AdOverlayTest, AdvertsAreDrawnAndMarked) {
    ShowInterstitial();
    test::GuiContext gui;
    // ImGui takes draw calls only inside a frame, so NewFrame comes before the engine frame that
    // draws the advert.
    ImGui::NewFrame();
    engine.Frame(1.0f / 60);
    // A plain filled rectangle or a glyph takes four vertices, so the bound below, 4 * 6 = 24,
    // asks for more than six such quads.
    const ImDrawList* top = ImGui::GetForegroundDrawList();
    // The full-screen fill, the badge and its text, the title and the timer.
    EXPECT_GT(top->VtxBuffer.Size, 4 * 6);
}

}  // namespace
}  // namespace zv
