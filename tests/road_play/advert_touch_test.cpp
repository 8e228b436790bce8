// Touches on the test adverts over the road game: a press that lands on an
// advert is the advert's, from down to up, and the road never feels it; a
// press beside it plays the game as before.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/paths.h"
#include "engine/input/input_system.h"
#include "road/zolvey_game_manager.h"
#include "road/zolvey_player.h"
#include "road_trial.h"
#include "sdk/ads/mediation_sdk.h"
#include "services/ad_overlay.h"
#include "tests/support/test_adverts.h"

namespace zv::test {
namespace {

double adClock = 0;

// 540 x 960 pixels, 1.5 pixels per point.
const Vec2 kOnBanner(270, 30);            // a 480 x 75 banner on the bottom edge
const Vec2 kAboveBanner(270, 400);        // the road's usual touch
const Vec2 kOnClose(540 - 48, 960 - 48);  // the interstitial's close control, once shown

// One touch: down at a point, moved along the path in the frames after
// (one point a frame), up where the path ends.
struct Swipe {
    Vec2 at;
    std::vector<Vec2> path;
};

class AdvertTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        AdOverlay::Install();
        adClock = 0;
        sdk = StartTestAdverts([] { return adClock; }, 1);
        sdk->Events().BannerClicked.Subscribe([this](const std::string&) { ++bannerClicks; });
    }
    void TearDown() override { StopTestAdverts(sdk); }

    void Frame() {
        adClock += 1.0 / 60;
        trial->engine().Frame(1.0f / 60);
        if (ZolveyGameManager* gm = ZolveyGameManager::Instance()) sawTouch = sawTouch || gm->isDraging;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Push(InputEvent::Type type, const Vec2& at) { trial->engine().GetSystem<InputSystem>()->Push({type, at}); }
    void Play(const Swipe& s) {
        Push(InputEvent::Type::PointerDown, s.at);
        Frame();
        for (const Vec2& p : s.path) {
            Push(InputEvent::Type::PointerMove, p);
            Frame();
        }
        Push(InputEvent::Type::PointerUp, s.path.empty() ? s.at : s.path.back());
        Frame();
    }
    void LoadRoad() {
        trial.reset();
        trial = std::make_unique<RoadTrial>();
        sawTouch = false;
        std::string error;
        ASSERT_TRUE(trial->Load("Tandrel", error)) << error;
    }
    void ShowBanner() {
        Frames(10);  // the SDK starts up
        ASSERT_TRUE(sdk->IsSdkInitialized());
        sdk->RequestBanner("banner", ads::BannerPosition::BottomCenter, ads::MaxAdSize::Fixed(320, 50));
        Frames(20);
        ASSERT_EQ(AdOverlay::Install().Controls().size(), 1u);
    }
    // The interstitial up, with its close control shown.
    void ShowInterstitialWithClose() {
        Frames(10);
        ASSERT_TRUE(sdk->IsSdkInitialized());
        sdk->RequestInterstitial("inter");
        Frames(20);
        ASSERT_TRUE(sdk->IsInterstitialReady("inter"));
        sdk->ShowInterstitial("inter");
        Frames(70);
        ASSERT_TRUE(sdk->Screen().interstitial && sdk->Screen().interstitial->closeAvailable);
    }
    // The first bounce of the runner dropped onto the road, with a touch
    // that starts while it falls and is held past the landing.
    float BounceApex(const Vec2* touchAt) {
        trial->Drop(4);
        if (touchAt) Push(InputEvent::Type::PointerDown, *touchAt);
        float apex = 0;
        for (int i = 0; i < 150; ++i) {
            if (i == 50 && touchAt) Push(InputEvent::Type::PointerUp, *touchAt);
            Frame();
            if (i > 50) apex = std::max(apex, trial->runner()->transform().position().y);
        }
        return apex;
    }

    std::shared_ptr<ads::MediationSdk> sdk;
    std::unique_ptr<RoadTrial> trial;
    int bannerClicks = 0;
    bool sawTouch = false;  // the game manager took a touch at some frame
};

TEST_F(AdvertTouchTest, ASwipeFromTheBannerNeverStartsTheRun) {
    LoadRoad();
    ShowBanner();
    // Onto the banner and off it: a drag of 320 pixels that the game would
    // take as the start of the run.
    Play({kOnBanner, {kOnBanner + Vec2(160, 100), kOnBanner + Vec2(320, 200)}});
    EXPECT_FALSE(sawTouch) << "the game manager saw a touch that began on the banner";
    EXPECT_EQ(ZolveyGameManager::Instance()->gameState, GameState::Ready);
    EXPECT_EQ(bannerClicks, 0) << "let go beside the banner: no click";

    Play({kOnBanner, {}});
    Frames(2);
    EXPECT_EQ(bannerClicks, 1) << "a tap on the banner is its click";
    EXPECT_FALSE(sawTouch);

    Play({kAboveBanner, {kAboveBanner + Vec2(160, 0), kAboveBanner + Vec2(320, 0)}});
    EXPECT_TRUE(sawTouch) << "a touch above the banner reaches the game";
    EXPECT_NE(ZolveyGameManager::Instance()->gameState, GameState::Ready);
}

TEST_F(AdvertTouchTest, ABannerTapNeverPushesTheRoad) {
    LoadRoad();
    ShowBanner();
    const float untouched = BounceApex(nullptr);
    LoadRoad();
    ShowBanner();
    const float onBanner = BounceApex(&kOnBanner);
    EXPECT_FALSE(sawTouch);
    LoadRoad();
    ShowBanner();
    const float beside = BounceApex(&kAboveBanner);
    EXPECT_TRUE(sawTouch);

    EXPECT_FLOAT_EQ(onBanner, untouched) << "a hold on the banner changed the bounce";
    EXPECT_GT(std::abs(beside - untouched), 0.2f) << "a hold beside the banner should push the road";
}

TEST_F(AdvertTouchTest, TheInterstitialsCloseControlKeepsItsTouch) {
    LoadRoad();
    ShowInterstitialWithClose();
    // Down on the close control, far off it and back: the advert closes on
    // the release, and the game saw none of it.
    Play({kOnClose, {kOnClose - Vec2(320, 0), kOnClose - Vec2(320, 300), kOnClose}});
    EXPECT_FALSE(sdk->Screen().interstitial.has_value()) << "the close control did not close the advert";
    EXPECT_FALSE(sawTouch) << "the touch on the close control reached the game";
    EXPECT_EQ(ZolveyGameManager::Instance()->gameState, GameState::Ready);

    Play({kOnClose, {kOnClose - Vec2(320, 0)}});
    EXPECT_TRUE(sawTouch) << "with the advert gone the same spot is the game's";
}

}  // namespace
}  // namespace zv::test
