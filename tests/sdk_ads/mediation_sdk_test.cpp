/*
 * Drives the advert SDK on a clock set by hand, so that seconds of loading and playing pass
 * without waiting. A test makes its calls, moves the clock, drains MainThreadQueue and compares
 * the events that arrived, written as text, with the expected list. Timed steps are decided in one
 * drain and their events are delivered in the next, which is why the helpers often drain twice.
 * Requests are refused until the SDK is initialised and the unit is prepared for that format, so
 * many tests begin with InitReady. The queue is shared by the whole process and has to be emptied
 * between tests.
 */
#include "sdk/ads/mediation_sdk.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"

namespace zv::ads {
namespace {

// Writes every event as "Name arg arg" in delivery order.
struct EventRecorder {
    std::vector<std::string> seen;

    void Add(std::string text) { seen.push_back(std::move(text)); }

    // The handlers keep a pointer to this recorder, so it must stay at the same address for as
    // long as the events can fire.
    void Attach(MediationEvents& e) {
        // Makes a handler for events that carry just a unit id. The name is kept as a bare
        // pointer, which is fine for the string literals passed here but would dangle for a
        // temporary string.
        auto one = [this](const char* name) {
            return [this, name](const std::string& id) { Add(std::string(name) + " " + id); };
        };
        // For events with an id and an error text. An empty id leaves two spaces in a row, as one
        // expected string below shows.
        auto two = [this](const char* name) {
            return [this, name](const std::string& id, const std::string& err) {
                Add(std::string(name) + " " + id + " " + err);
            };
        };
        e.SdkInitialized.Subscribe(one("SdkInitialized"));
        // The height is cut to a whole number so that the text reads "50" and not "50.000000"; the
        // reward amount below is treated the same way.
        e.BannerLoaded.Subscribe(
            [this](const std::string& id, float h) { Add("BannerLoaded " + id + " " + std::to_string(int(h))); });
        e.BannerFailed.Subscribe(two("BannerFailed"));
        e.BannerClicked.Subscribe(one("BannerClicked"));
        e.InterstitialLoaded.Subscribe(one("InterstitialLoaded"));
        e.InterstitialFailed.Subscribe(two("InterstitialFailed"));
        e.InterstitialDismissed.Subscribe(one("InterstitialDismissed"));
        e.InterstitialClicked.Subscribe(one("InterstitialClicked"));
        e.InterstitialShown.Subscribe(one("InterstitialShown"));
        e.RewardedVideoLoaded.Subscribe(one("RewardedVideoLoaded"));
        e.RewardedVideoFailed.Subscribe(two("RewardedVideoFailed"));
        e.RewardedVideoExpired.Subscribe(one("RewardedVideoExpired"));
        e.RewardedVideoShown.Subscribe(one("RewardedVideoShown"));
        e.RewardedVideoClicked.Subscribe(one("RewardedVideoClicked"));
        e.RewardedVideoFailedToPlay.Subscribe(two("RewardedVideoFailedToPlay"));
        e.RewardedVideoReceivedReward.Subscribe([this](const std::string& id, const std::string& label, float amount) {
            Add("RewardedVideoReceivedReward " + id + " " + label + " " + std::to_string(int(amount)));
        });
        e.RewardedVideoClosed.Subscribe(one("RewardedVideoClosed"));
        e.RewardedVideoLeavingApplication.Subscribe(one("RewardedVideoLeavingApplication"));
    }

    // Returns what arrived since the last call.
    std::vector<std::string> Take() {
        auto out = std::move(seen);
        // Sets the list to empty outright, without relying on what the move left behind.
        seen.clear();
        return out;
    }
};

// The expected times in the tests are worked out from these values. Requests made when
// initialisation ends at 0.5 load at 1.5 (banner), 2.5 (interstitial) and 3.5 (rewarded video).
// The three latencies differ, so a mix-up between formats shows as a wrong time. The fill rates of
// 1 make every load succeed.
TestAdSettings FastAds() {
    TestAdSettings s;
    s.seed = 11;
    s.initSeconds = 0.5;
    s.banner = {1.0, 1.0};
    s.interstitial = {2.0, 1.0};
    s.rewarded = {3.0, 1.0};
    s.interstitialCloseDelaySeconds = 3;
    s.rewardedVideoSeconds = 10;
    s.rewardedExpirySeconds = 100;
    s.rewardLabel = "Coins";
    s.rewardAmount = 2;
    return s;
}

SdkConfiguration Config(SdkLogLevel level = SdkLogLevel::Debug) {
    SdkConfiguration c;
    // This id comes back as the argument of the SdkInitialized event.
    c.adUnitId = "banner-unit";
    c.logLevel = level;
    // The order matters: the log check expects the names in this order, and the test with the
    // malformed key changes the entry at index 3.
    c.mediatedNetworks = {{MediatedNetwork::Facebook, {}},
                          {MediatedNetwork::AdMob, {}},
                          {MediatedNetwork::EngineVendor, {}},
                          {MediatedNetwork::IronSource, {{"appKey", "0123456789abcdef0123456789abcdef"}}},
                          {MediatedNetwork::AppLovin, {}}};
    return c;
}

class MediationSdkTest : public ::testing::Test {
protected:
    void SetUp() override { MakeSdk(FastAds()); }
    void TearDown() override {
        // The SDK goes first, so that nothing it might still post while being destroyed stays in
        // the queue for the next test.
        sdk.reset();
        MainThreadQueue::Clear();
    }

    // Also called by a test that needs other settings, so it first takes down the SDK made by
    // SetUp and sets the clock back to 0. The recorder is emptied in place and attached to the new
    // SDK's events.
    void MakeSdk(const TestAdSettings& settings) {
        sdk.reset();
        MainThreadQueue::Clear();
        now = 0;
        // The clock reads `now` at the moment it is asked, so assigning to `now` is all it takes
        // to move time.
        sdk = std::make_unique<MediationSdk>(MediationSdk::Options{[this] { return now; }, settings});
        events = {};
        events.Attach(sdk->Events());
    }

    // One engine frame at the given time: the queue is drained once.
    void FrameAt(double t) {
        now = t;
        MainThreadQueue::Drain();
    }
    // Enough frames at time t for timed steps and their events to arrive.
    void SettleAt(double t) {
        FrameAt(t);
        FrameAt(t);
    }

    // Leaves the clock at 0.5, the starting point for the times in the tests that use it. The
    // units are prepared while initialisation is still running, which is accepted. The assertion
    // also takes the first event out of the list. If it fails, it ends this helper but not the
    // calling test.
    void InitReady() {
        sdk->InitializeSdk(Config());
        sdk->PrepareAdUnits(AdFormat::Banner, {"banner-unit"});
        sdk->PrepareAdUnits(AdFormat::Interstitial, {"inter-unit"});
        sdk->PrepareAdUnits(AdFormat::RewardedVideo, {"video-unit"});
        SettleAt(0.5);
        ASSERT_EQ(events.Take(), std::vector<std::string>{"SdkInitialized banner-unit"});
    }

    double now = 0;
    std::unique_ptr<MediationSdk> sdk;
    EventRecorder events;
};

using Events = std::vector<std::string>;

TEST_F(MediationSdkTest, InitialisesAfterItsLatencyWithTheConfiguredUnit) {
    ScopedLogCapture log;
    sdk->InitializeSdk(Config());
    // Just short of the 0.5 second latency, so an SDK that ignored the clock would be caught here.
    SettleAt(0.4);
    EXPECT_TRUE(events.Take().empty());
    EXPECT_FALSE(sdk->IsSdkInitialized());
    SettleAt(0.5);
    EXPECT_EQ(events.Take(), Events{"SdkInitialized banner-unit"});
    EXPECT_TRUE(sdk->IsSdkInitialized());
    // The networks are named, the app key never appears.
    EXPECT_TRUE(log->ContainsSubstring("Facebook, AdMob, EngineVendor, ironSource (appKey), AppLovin"));
    EXPECT_FALSE(log->ContainsSubstring("0123456789abcdef"));

    // A second call is refused with a log line only; it neither raises the event again nor undoes
    // the initialised state.
    sdk->InitializeSdk(Config());
    SettleAt(5);
    EXPECT_TRUE(events.Take().empty());
    EXPECT_TRUE(log->ContainsSubstring("InitializeSdk refused: the SDK is already initialised"));
}

TEST_F(MediationSdkTest, InitialisationNeedsAnAdUnit) {
    ScopedLogCapture log;
    SdkConfiguration c = Config();
    c.adUnitId = "";
    sdk->InitializeSdk(c);
    SettleAt(10);
    // A refused initialisation raises no event, so a caller waiting for SdkInitialized would wait
    // for ever; the log is the one sign of it.
    EXPECT_TRUE(events.Take().empty());
    EXPECT_TRUE(log->ContainsSubstring("InitializeSdk refused: empty ad unit id"));
}

TEST_F(MediationSdkTest, MalformedNetworkKeyIsReportedWithoutItsValue) {
    ScopedLogCapture log;
    SdkConfiguration c = Config();
    // Index 3 is the ironSource entry made by Config.
    c.mediatedNetworks[3].networkConfiguration["appKey"] = "NOT-A-KEY-VALUE";
    sdk->InitializeSdk(c);
    // Checked without draining, so the report has to be written during the call itself.
    EXPECT_TRUE(log->ContainsSubstring("ironSource appKey is not 32 lower-case hexadecimal characters"));
    EXPECT_FALSE(log->ContainsSubstring("NOT-A-KEY-VALUE"));
}

TEST_F(MediationSdkTest, RequestsThatCannotStartRaiseTheirFailedEvent) {
    ScopedLogCapture log;
    sdk->PrepareAdUnits(AdFormat::Interstitial, {"inter-unit"});
    // The unit is prepared, so the missing initialisation is the one reason left to refuse.
    sdk->RequestInterstitial("inter-unit");  // before initialisation
    SettleAt(0);
    EXPECT_EQ(events.Take(), Events{"InterstitialFailed inter-unit the SDK is not initialised"});

    sdk->InitializeSdk(Config());
    SettleAt(1);
    events.Take();
    // Each of the four requests is wrong in its own way, and their events must arrive in the order
    // of the calls. The failure is reported through the queue, just as a failed load would be.
    sdk->RequestBanner("other", BannerPosition::BottomCenter, MaxAdSize::ScreenWide(50));
    sdk->RequestRewardedVideo("inter-unit");  // prepared, but as another format
    sdk->RequestInterstitial("");
    // No banner unit is prepared in this test, yet the error names the size, so the size is
    // checked before the preparation.
    sdk->RequestBanner("banner-unit", BannerPosition::TopCenter, MaxAdSize::Fixed(0, 50));
    SettleAt(1);
    EXPECT_EQ(events.Take(),
              (Events{"BannerFailed other ad unit not prepared as banner",
                      "RewardedVideoFailed inter-unit ad unit not prepared as rewarded video",
                      "InterstitialFailed  empty ad unit id", "BannerFailed banner-unit invalid banner size"}));
    EXPECT_TRUE(log->ContainsSubstring("RequestBanner other refused: ad unit not prepared as banner"));
}

TEST_F(MediationSdkTest, BannerLoadsAtItsPositionAndCanBeHiddenShownAndDestroyed) {
    InitReady();
    sdk->RequestBanner("banner-unit", BannerPosition::TopCenter, MaxAdSize::Fixed(320, 50));
    EXPECT_EQ(sdk->UnitState(AdFormat::Banner, "banner-unit"), AdUnitState::Loading);
    // Requested at 0.5 with a latency of 1 second: nothing at 1.4, loaded at 1.5.
    SettleAt(1.4);
    EXPECT_TRUE(events.Take().empty());
    EXPECT_TRUE(sdk->Screen().banners.empty());
    SettleAt(1.5);
    EXPECT_EQ(events.Take(), Events{"BannerLoaded banner-unit 50"});

    // Screen() tells what would be drawn now, so a banner shows up in it after loading without a
    // ShowBanner call.
    AdScreen screen = sdk->Screen();
    ASSERT_EQ(screen.banners.size(), 1u);
    EXPECT_EQ(screen.banners[0].adUnitId, "banner-unit");
    EXPECT_EQ(screen.banners[0].position, BannerPosition::TopCenter);
    EXPECT_EQ(screen.banners[0].size, MaxAdSize::Fixed(320, 50));
    EXPECT_EQ(screen.banners[0].label, "Test Ad");

    // Hiding takes the banner off the screen but keeps it loaded, so showing it again needs no new
    // request and no waiting.
    sdk->ShowBanner("banner-unit", false);
    EXPECT_TRUE(sdk->Screen().banners.empty());
    sdk->ShowBanner("banner-unit", true);
    EXPECT_EQ(sdk->Screen().banners.size(), 1u);

    sdk->ClickBanner("banner-unit");
    SettleAt(2);
    EXPECT_EQ(events.Take(), Events{"BannerClicked banner-unit"});

    // Destroying puts the unit back to Idle. Calls on it are then refused in the log, without a
    // failed event.
    sdk->DestroyBanner("banner-unit");
    EXPECT_TRUE(sdk->Screen().banners.empty());
    EXPECT_EQ(sdk->UnitState(AdFormat::Banner, "banner-unit"), AdUnitState::Idle);
    ScopedLogCapture log;
    sdk->ShowBanner("banner-unit", true);
    sdk->ClickBanner("banner-unit");
    SettleAt(3);
    EXPECT_TRUE(sdk->Screen().banners.empty());
    EXPECT_TRUE(events.Take().empty());
    EXPECT_TRUE(log->ContainsSubstring("ShowBanner banner-unit refused: no banner has been requested"));
    EXPECT_TRUE(log->ContainsSubstring("ClickBanner banner-unit refused: the banner is not on screen"));
}

TEST_F(MediationSdkTest, BannerHiddenWhileLoadingStaysHidden) {
    InitReady();
    sdk->RequestBanner("banner-unit", BannerPosition::BottomCenter, MaxAdSize::ScreenWide(50));
    // Hiding during the load does not cancel it. The wish is remembered, so the banner loads and
    // raises its event but does not appear.
    sdk->ShowBanner("banner-unit", false);
    SettleAt(2);
    EXPECT_EQ(events.Take(), Events{"BannerLoaded banner-unit 50"});
    EXPECT_TRUE(sdk->Screen().banners.empty());
    EXPECT_EQ(sdk->UnitState(AdFormat::Banner, "banner-unit"), AdUnitState::Ready);
    ScopedLogCapture log;
    sdk->ClickBanner("banner-unit");  // hidden banners cannot be clicked
    SettleAt(2);
    EXPECT_TRUE(events.Take().empty());
    EXPECT_TRUE(log->ContainsSubstring("ClickBanner banner-unit refused"));
}

// The times follow from the settings: requested at 0.5, loaded at 2.5 and shown then, so the close
// control comes 3 seconds later, at 5.5.
TEST_F(MediationSdkTest, InterstitialCycleWithItsCloseDelay) {
    InitReady();
    sdk->RequestInterstitial("inter-unit");
    EXPECT_FALSE(sdk->IsInterstitialReady("inter-unit"));
    SettleAt(2.5);
    EXPECT_EQ(events.Take(), Events{"InterstitialLoaded inter-unit"});
    EXPECT_TRUE(sdk->IsInterstitialReady("inter-unit"));

    sdk->ShowInterstitial("inter-unit");
    // An advert can be shown once per load, so it stops being ready as soon as it is shown, before
    // the event has arrived.
    EXPECT_FALSE(sdk->IsInterstitialReady("inter-unit"));
    SettleAt(3);
    EXPECT_EQ(events.Take(), Events{"InterstitialShown inter-unit"});

    AdScreen screen = sdk->Screen();
    ASSERT_TRUE(screen.interstitial);
    EXPECT_TRUE(screen.FullScreenShowing());
    EXPECT_EQ(screen.interstitial->label, "Test Ad");
    EXPECT_FALSE(screen.interstitial->closeAvailable);
    // The delay counts from the call to show at 2.5, not from the frame that delivered the event:
    // 5.5 - 3 = 2.5.
    EXPECT_DOUBLE_EQ(screen.interstitial->secondsUntilClose, 2.5);

    ScopedLogCapture log;
    // The early close leaves the advert open and raises no event. The click is accepted during the
    // delay, so it is the single event in the list below.
    sdk->CloseInterstitial();  // too early: the control is not there yet
    sdk->ClickInterstitial();
    SettleAt(5);
    EXPECT_TRUE(log->ContainsSubstring("CloseInterstitial inter-unit refused: the close control is not available yet"));
    EXPECT_EQ(events.Take(), Events{"InterstitialClicked inter-unit"});

    SettleAt(5.5);
    EXPECT_TRUE(sdk->Screen().interstitial->closeAvailable);
    sdk->CloseInterstitial();
    SettleAt(5.5);
    EXPECT_EQ(events.Take(), Events{"InterstitialDismissed inter-unit"});
    EXPECT_FALSE(sdk->Screen().interstitial);
    EXPECT_EQ(sdk->UnitState(AdFormat::Interstitial, "inter-unit"), AdUnitState::Idle);
}

// Takes one unit through idle, loading, loaded and showing, and checks that each state refuses the
// wrong call with its own reason. The event list at the end shows that these refusals raise no
// event for an interstitial, unlike requests that lack initialisation or preparation.
TEST_F(MediationSdkTest, RefusesShowsBeforeReadyAndLoadsWhileBusy) {
    InitReady();
    ScopedLogCapture log;
    sdk->ShowInterstitial("inter-unit");
    EXPECT_TRUE(log->ContainsSubstring("ShowInterstitial inter-unit refused: no advert is loaded"));
    sdk->RequestInterstitial("inter-unit");
    sdk->ShowInterstitial("inter-unit");
    EXPECT_TRUE(log->ContainsSubstring("ShowInterstitial inter-unit refused: the advert is still loading"));
    sdk->RequestInterstitial("inter-unit");
    EXPECT_TRUE(log->ContainsSubstring("RequestInterstitial inter-unit refused: a load is already in progress"));
    SettleAt(3);
    sdk->RequestInterstitial("inter-unit");
    EXPECT_TRUE(log->ContainsSubstring("RequestInterstitial inter-unit refused: an advert is already loaded"));
    sdk->ShowInterstitial("inter-unit");
    sdk->RequestInterstitial("inter-unit");
    EXPECT_TRUE(log->ContainsSubstring("RequestInterstitial inter-unit refused: an advert is showing"));

    // One full-screen advert at a time.
    sdk->RequestRewardedVideo("video-unit");
    SettleAt(7);
    // For a video, a refused show also raises RewardedVideoFailedToPlay, so a caller waiting for
    // the result gets an answer.
    sdk->ShowRewardedVideo("video-unit");
    SettleAt(7);
    EXPECT_TRUE(log->ContainsSubstring("ShowRewardedVideo video-unit refused: another full-screen advert is showing"));
    EXPECT_EQ(events.Take(),
              (Events{"InterstitialLoaded inter-unit", "InterstitialShown inter-unit", "RewardedVideoLoaded video-unit",
                      "RewardedVideoFailedToPlay video-unit another full-screen advert is showing"}));
}

// Shown at 3.5 with a length of 10 seconds, the video ends at 13.5. The reward comes at that
// moment, not when the advert is closed.
TEST_F(MediationSdkTest, RewardedVideoCountsDownAndRewardsOnce) {
    InitReady();
    sdk->RequestRewardedVideo("video-unit");
    SettleAt(3.5);
    EXPECT_EQ(events.Take(), Events{"RewardedVideoLoaded video-unit"});
    EXPECT_TRUE(sdk->HasRewardedVideo("video-unit"));

    sdk->ShowRewardedVideo("video-unit");
    SettleAt(4);
    EXPECT_EQ(events.Take(), Events{"RewardedVideoShown video-unit"});
    auto view = sdk->Screen().rewardedVideo;
    ASSERT_TRUE(view);
    EXPECT_EQ(view->label, "Test Ad");
    EXPECT_DOUBLE_EQ(view->secondsLeft, 9.5);
    EXPECT_FALSE(view->closeAvailable);

    ScopedLogCapture log;
    sdk->CloseRewardedVideo();
    EXPECT_TRUE(log->ContainsSubstring("CloseRewardedVideo video-unit refused: the video is still playing"));
    // One click raises two events, the click and then leaving the application, and does not stop
    // the countdown.
    sdk->ClickRewardedVideo();
    SettleAt(13.4);
    EXPECT_EQ(events.Take(), (Events{"RewardedVideoClicked video-unit", "RewardedVideoLeavingApplication video-unit"}));

    SettleAt(13.5);
    EXPECT_EQ(events.Take(), Events{"RewardedVideoReceivedReward video-unit Coins 2"});
    // The view is a snapshot, so it is fetched again after the clock has moved.
    view = sdk->Screen().rewardedVideo;
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->rewardGranted);
    EXPECT_TRUE(view->closeAvailable);
    EXPECT_DOUBLE_EQ(view->secondsLeft, 0);
    SettleAt(60);
    EXPECT_TRUE(events.Take().empty());  // no second reward while it stays open

    // Closing ends the advert and uses it up; another show needs a new request.
    sdk->CloseRewardedVideo();
    SettleAt(60);
    EXPECT_EQ(events.Take(), Events{"RewardedVideoClosed video-unit"});
    EXPECT_FALSE(sdk->HasRewardedVideo("video-unit"));
}

TEST_F(MediationSdkTest, ShowingAVideoThatIsNotReadyFailsToPlay) {
    InitReady();
    ScopedLogCapture log;
    sdk->ShowRewardedVideo("video-unit");
    SettleAt(1);
    EXPECT_EQ(events.Take(), Events{"RewardedVideoFailedToPlay video-unit no advert is loaded"});
    EXPECT_TRUE(log->ContainsSubstring("ShowRewardedVideo video-unit refused: no advert is loaded"));
}

TEST_F(MediationSdkTest, BackgroundEndsFullScreenAdvertsWithTheirEvents) {
    InitReady();
    sdk->RequestInterstitial("inter-unit");
    sdk->RequestRewardedVideo("video-unit");
    // By 4 both adverts are loaded (2.5 and 3.5), so the shows below cannot fail for want of one.
    SettleAt(4);
    events.Take();

    sdk->ShowInterstitial("inter-unit");
    // Going to the background straight after the show, before any drain, must still give both
    // events, shown first and dismissed second.
    sdk->OnApplicationPause(true);
    SettleAt(4);
    EXPECT_EQ(events.Take(), (Events{"InterstitialShown inter-unit", "InterstitialDismissed inter-unit"}));
    EXPECT_FALSE(sdk->Screen().FullScreenShowing());

    ScopedLogCapture log;
    sdk->ShowRewardedVideo("video-unit");  // still in the background
    EXPECT_TRUE(log->ContainsSubstring("ShowRewardedVideo video-unit refused: the app is in the background"));
    sdk->OnApplicationPause(false);
    SettleAt(4);
    // Drops whatever the refused show raised, so that the last list holds only the second attempt.
    events.Take();

    sdk->ShowRewardedVideo("video-unit");
    SettleAt(8);
    sdk->OnApplicationPause(true);  // half way: no reward
    // The video would have ended at 14. Running on to 30 shows that the reward does not turn up
    // later.
    SettleAt(30);
    EXPECT_EQ(events.Take(), (Events{"RewardedVideoShown video-unit", "RewardedVideoClosed video-unit"}));
}

// The SDK is built again because the fill rate is part of the settings it is made with. A fill
// rate of 0 makes every load fail, but only once its latency has passed.
TEST_F(MediationSdkTest, NoFillRaisesTheFailedEventsAfterTheLatency) {
    TestAdSettings s = FastAds();
    s.banner.fillRate = 0;
    s.interstitial.fillRate = 0;
    s.rewarded.fillRate = 0;
    MakeSdk(s);
    InitReady();
    sdk->RequestBanner("banner-unit", BannerPosition::BottomCenter, MaxAdSize::ScreenWide(50));
    sdk->RequestInterstitial("inter-unit");
    sdk->RequestRewardedVideo("video-unit");
    // Ten seconds cover all three latencies, and the events come in the order 1, 2 and 3 seconds,
    // which is also the order of the requests.
    SettleAt(10);
    EXPECT_EQ(events.Take(), (Events{"BannerFailed banner-unit No fill", "InterstitialFailed inter-unit No fill",
                                     "RewardedVideoFailed video-unit No fill"}));
    EXPECT_EQ(sdk->UnitState(AdFormat::Interstitial, "inter-unit"), AdUnitState::Idle);
    sdk->RequestInterstitial("inter-unit");  // a failed unit may load again
    EXPECT_EQ(sdk->UnitState(AdFormat::Interstitial, "inter-unit"), AdUnitState::Loading);
}

TEST_F(MediationSdkTest, LoadedVideoExpires) {
    InitReady();
    sdk->RequestRewardedVideo("video-unit");
    // A clock that jumps far ahead still gives the events in their order.
    SettleAt(1000);
    EXPECT_EQ(events.Take(), (Events{"RewardedVideoLoaded video-unit", "RewardedVideoExpired video-unit"}));
    EXPECT_FALSE(sdk->HasRewardedVideo("video-unit"));
}

// Shows that deciding and delivering are two separate drains, and that handlers run on whichever
// thread drains the queue.
TEST_F(MediationSdkTest, EventsArriveOnePerQueueItemOnTheDrainingThread) {
    InitReady();
    sdk->RequestInterstitial("inter-unit");
    sdk->RequestRewardedVideo("video-unit");
    now = 10;
    MainThreadQueue::Drain();  // the pump: decides both loads, posts two events
    std::vector<std::thread::id> threads;
    // Subscribed after the events were posted but before they are delivered, and still called: the
    // handlers are looked up at delivery.
    sdk->Events().InterstitialLoaded.Subscribe(
        [&](const std::string&) { threads.push_back(std::this_thread::get_id()); });
    sdk->Events().RewardedVideoLoaded.Subscribe(
        [&](const std::string&) { threads.push_back(std::this_thread::get_id()); });
    std::thread other([] { MainThreadQueue::Drain(); });  // stands in for the main thread
    // Taken before join, since a joined thread object no longer has the id of its thread. After
    // join the list can be read without a lock.
    auto otherId = other.get_id();
    other.join();
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0], otherId);
    EXPECT_EQ(threads[1], otherId);
    EXPECT_EQ(events.Take(), (Events{"InterstitialLoaded inter-unit", "RewardedVideoLoaded video-unit"}));
}

TEST_F(MediationSdkTest, AHandlerCanCallBackIntoTheSdk) {
    InitReady();
    // Requests the next load from inside the dismissed event, so the SDK has to accept calls while
    // it is raising one.
    sdk->Events().InterstitialDismissed.Subscribe([&](const std::string& id) { sdk->RequestInterstitial(id); });
    sdk->RequestInterstitial("inter-unit");
    SettleAt(3);
    sdk->ShowInterstitial("inter-unit");
    SettleAt(6);
    sdk->CloseInterstitial();
    // Shown at 3, the advert may close at 6. The new load starts in this settle and needs 2
    // seconds, so it is ready at 8.
    SettleAt(6);
    EXPECT_EQ(sdk->UnitState(AdFormat::Interstitial, "inter-unit"), AdUnitState::Loading);
    SettleAt(8);
    EXPECT_TRUE(sdk->IsInterstitialReady("inter-unit"));
}

TEST_F(MediationSdkTest, DestroyedSdkDeliversNothingMore) {
    InitReady();
    sdk->RequestInterstitial("inter-unit");
    // A single drain on purpose: SettleAt would deliver the event before the SDK is destroyed.
    FrameAt(5);  // load decided, event queued
    EXPECT_GT(sdk->Events().InterstitialLoaded.HandlerCount(), 0);
    sdk.reset();
    // The result is the number of items run. The one left behind must notice that its SDK is gone
    // and not touch it.
    EXPECT_EQ(MainThreadQueue::Drain(), 1);  // runs, but finds no SDK
    EXPECT_TRUE(events.Take().empty());
}

TEST_F(MediationSdkTest, NoneLevelSilencesTheSdk) {
    ScopedLogCapture log;
    sdk->InitializeSdk(Config(SdkLogLevel::None));
    sdk->PrepareAdUnits(AdFormat::Interstitial, {"inter-unit"});
    SettleAt(1);
    // Nothing is loaded yet, so this call is refused, which would write a log line at the level
    // the other tests use.
    sdk->ShowInterstitial("inter-unit");
    sdk->RequestInterstitial("inter-unit");
    SettleAt(5);
    EXPECT_TRUE(log->Lines().empty());
    EXPECT_TRUE(sdk->IsInterstitialReady("inter-unit"));
}

TEST(MediationSdkShared, ResetGivesAFreshSdkWhileHoldersKeepTheOld) {
    MainThreadQueue::Clear();
    double t = 0;
    // The clock refers to a local variable, while the shared SDK outlives this test; it has to be
    // replaced before the function returns.
    MediationSdk::ResetShared({[&] { return t; }, FastAds()});
    auto first = MediationSdk::Shared();
    EXPECT_EQ(first, MediationSdk::Shared());
    first->InitializeSdk(Config(SdkLogLevel::None));
    t = 1;
    // One drain is enough here, because the state is set by the deciding step and no event is
    // waited for.
    MainThreadQueue::Drain();
    EXPECT_TRUE(first->IsSdkInitialized());

    MediationSdk::ResetShared({[&] { return t; }, FastAds()});
    // The holder's pointer keeps the old SDK alive with its state, while new callers get one that
    // has not been initialised.
    EXPECT_NE(first, MediationSdk::Shared());
    EXPECT_FALSE(MediationSdk::Shared()->IsSdkInitialized());
    EXPECT_TRUE(first->IsSdkInitialized());

    double other = 100;
    // The latency now runs on this clock, from 100 to 100.5. Setting `t` to 50 would be more than
    // enough on the old one, so staying uninitialised proves the change.
    MediationSdk::Shared()->SetClock([&] { return other; });
    MediationSdk::Shared()->InitializeSdk(Config(SdkLogLevel::None));
    t = 50;  // the old clock no longer counts
    MainThreadQueue::Drain();
    EXPECT_FALSE(MediationSdk::Shared()->IsSdkInitialized());
    other = 100.5;
    MainThreadQueue::Drain();
    EXPECT_TRUE(MediationSdk::Shared()->IsSdkInitialized());
    // Installs a clock that captures nothing, so the shared SDK no longer refers to `t` or `other`
    // once they are gone.
    MediationSdk::ResetShared({[] { return 0.0; }, FastAds()});
    MainThreadQueue::Clear();
}

// The same seed and the same calls give the same events, fills included.
std::vector<std::string> SeededRun(uint64_t seed) {
    TestAdSettings s = FastAds();
    s.seed = seed;
    s.interstitial.fillRate = 0.5;
    double now = 0;
    MainThreadQueue::Clear();
    MediationSdk sdk({[&] { return now; }, s});
    EventRecorder rec;
    rec.Attach(sdk.Events());
    sdk.InitializeSdk(Config(SdkLogLevel::None));
    sdk.PrepareAdUnits(AdFormat::Interstitial, {"i"});
    for (int frame = 0; frame < 600; ++frame) {
        now = frame / 10.0;
        // Asks every 2.5 seconds, whatever the state. The request in frame 0 comes before
        // initialisation has finished and fails for that reason; requests made while an advert is
        // loading or showing are refused without an event.
        if (frame % 25 == 0) sdk.RequestInterstitial("i");
        if (sdk.IsInterstitialReady("i")) sdk.ShowInterstitial("i");
        if (sdk.Screen().interstitial && sdk.Screen().interstitial->closeAvailable) sdk.CloseInterstitial();
        MainThreadQueue::Drain();
    }
    // Drops events still waiting before the recorder and the SDK go out of scope.
    MainThreadQueue::Clear();
    return rec.Take();
}

TEST(MediationSdkDeterminism, SameSeedSameEvents) {
    auto a = SeededRun(5);
    EXPECT_EQ(a, SeededRun(5));
    // Guards against a seed that is ignored: two runs that always matched would pass the check
    // above as well.
    EXPECT_NE(a, SeededRun(6));
    // Both outcomes must occur in the run, or the comparison would say little about the fill draw.
    // The full text "No fill" keeps the failure from frame 0 out of the count.
    int loaded = int(std::count(a.begin(), a.end(), "InterstitialLoaded i"));
    int failed = int(std::count(a.begin(), a.end(), "InterstitialFailed i No fill"));
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace zv::ads
