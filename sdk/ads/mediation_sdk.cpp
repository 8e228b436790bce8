/*
 * Gives the game its calls for requesting, showing, clicking and closing adverts, as a thin layer
 * over Core. Operations that depend on timing first run the steps already due, so they judge the
 * state as of now and not as of the last pump. They then either log a refusal or change the unit
 * and post an event. The order for an advert is to prepare the unit, initialise, request, wait for
 * the loaded event and show; preparing and initialising may be swapped.
 */
#include "sdk/ads/mediation_sdk.h"

#include <cmath>
#include <regex>

#include "engine/base/log.h"
#include "engine/base/shared_instance.h"
#include "sdk/ads/mediation_core.h"

namespace zv::ads {

namespace {

// The slot is built on the first call, so no SDK exists and no build settings are read until
// something asks for it.
SharedInstance<MediationSdk>& SharedSlot() {
    static SharedInstance<MediationSdk> sdk{[] { return std::make_shared<MediationSdk>(); }};
    return sdk;
}

// A network A with an appKey entry followed by a network B gives "A (appKey), B"; an empty list
// gives "none".
std::string NetworkList(const SdkConfiguration& c) {
    std::string out;
    for (const auto& n : c.mediatedNetworks) {
        if (!out.empty()) out += ", ";
        out += MediatedNetworkName(n.network);
        // Only the names of the settings: their values are keys.
        for (const auto& entry : n.networkConfiguration) out += " (" + entry.first + ")";
    }
    return out.empty() ? "none" : out;
}

// The width is ignored when the banner spans the screen, but the height must be finite and
// positive in both cases. Infinity would pass a plain test against 0, hence isfinite.
bool ValidSize(const MaxAdSize& size) {
    bool widthOk = size.screenWidth || (std::isfinite(size.width) && size.width > 0);
    return widthOk && std::isfinite(size.height) && size.height > 0;
}

}  // namespace

MediationSdk::MediationSdk() : MediationSdk(Options{}) {}

MediationSdk::MediationSdk(Options options)
    : core(std::make_shared<Core>(std::move(options.clock),
                                  options.testAds ? *options.testAds : TestAdSettings::FromBuildSettings())) {}

MediationSdk::~MediationSdk() = default;

std::shared_ptr<MediationSdk> MediationSdk::Shared() { return SharedSlot().Get(); }

void MediationSdk::ResetShared(Options options) {
    SharedSlot().Set(std::make_shared<MediationSdk>(std::move(options)));
}

// Deadlines are stored as absolute times. A step due at 0.5 on the old clock fires at the next
// update if the new clock already reads 100. An empty clock gives a steady one that starts again
// near 0.
void MediationSdk::SetClock(Clock clock) { core->clock = clock ? std::move(clock) : SteadyClock(); }

MediationEvents& MediationSdk::Events() { return core->events; }

// The pump is scheduled after the due steps have run, since firing one can leave a new deadline
// behind, such as the expiry of a loaded video.
void MediationSdk::Update() {
    core->RunDue();
    core->SchedulePump();
}

void MediationSdk::InitializeSdk(const SdkConfiguration& configuration) {
    Update();
    Core& c = *core;
    if (c.initializing || c.initialized) {
        c.LogRefusal("InitializeSdk", "", "the SDK is already initialised");
        return;
    }
    // Set before the id is checked, so the refusal below follows the new level. The level stays
    // even if the call is refused, and since neither flag is set by then, a later call with a
    // proper id can still succeed.
    c.logLevel = configuration.logLevel;
    if (configuration.adUnitId.empty()) {
        c.LogRefusal("InitializeSdk", "", "empty ad unit id");
        return;
    }
    for (const auto& n : configuration.mediatedNetworks) {
        auto key = n.networkConfiguration.find("appKey");
        // A malformed key gives a warning and does not stop initialisation. The whole text must
        // match, so 31 or 33 characters are reported as well as capitals.
        if (n.network == MediatedNetwork::IronSource && key != n.networkConfiguration.end() &&
            !std::regex_match(key->second, std::regex("[0-9a-f]{32}"))) {
            if (c.logLevel != SdkLogLevel::None) {
                Debug::LogWarning("[ads] ironSource appKey is not 32 lower-case hexadecimal characters");
            }
        }
    }
    c.LogDebug("InitializeSdk ad unit " + configuration.adUnitId + ", legitimate interest " +
               (configuration.allowLegitimateInterest ? "allowed" : "not allowed") +
               ", mediated networks: " + NetworkList(configuration));
    c.LogDebug("no ad network is reachable; serving test adverts");
    c.initAdUnitId = configuration.adUnitId;
    // SchedulePump looks at this flag, so it must be set before the call below. With the default
    // 0.5 seconds and the clock at 10, the SDK counts as initialised from 10.5.
    c.initializing = true;
    c.initDoneAt = c.Now() + c.source.Settings().initSeconds;
    c.SchedulePump();
}

// Can answer true before handlers have heard SdkInitialized, because running the due step only
// queues that event. The const applies to the pointer, not to the Core behind it, which this call
// may change.
bool MediationSdk::IsSdkInitialized() const {
    core->RunDue();
    return core->initialized;
}

void MediationSdk::EnableLocationSupport(bool enabled) {
    core->locationSupport = enabled;
    core->LogDebug(std::string("location support ") + (enabled ? "on" : "off"));
}

bool MediationSdk::LocationSupportEnabled() const { return core->locationSupport; }

// Works before initialisation. Repeating an id for the same format leaves its unit and state
// alone, while the same id under another format becomes a separate unit. The order here decides
// ties in RunDue and the order of banners in Screen.
void MediationSdk::PrepareAdUnits(AdFormat format, const std::vector<std::string>& adUnitIds) {
    Core& c = *core;
    for (const auto& id : adUnitIds) {
        if (id.empty()) {
            c.LogRefusal(std::string("PrepareAdUnits ") + AdFormatName(format), "", "empty ad unit id");
        } else if (!c.Find(format, id)) {
            c.units.emplace_back(id, format);
            c.LogDebug(std::string("prepared ") + AdFormatName(format) + " unit " + id);
        }
    }
}

void MediationSdk::RequestBanner(const std::string& adUnitId, BannerPosition position, MaxAdSize maxSize,
                                 const std::string&, const std::string&) {
    Update();
    Core& c = *core;
    // Checked ahead of the other conditions, so a bad size is the error reported even when the SDK
    // is not initialised.
    if (!ValidSize(maxSize)) {
        c.LogRefusal("RequestBanner", adUnitId, "invalid banner size");
        c.PostFailed(AdFormat::Banner, adUnitId, "invalid banner size");
        return;
    }
    AdUnit* unit = c.Find(AdFormat::Banner, adUnitId);
    // The layout is changed only if the unit can take a new load; otherwise a refused request
    // would move or resize the banner already there. It is set before the load because
    // BannerLoaded reports the height from it.
    bool canLoad = unit && unit->CanLoad().empty();
    if (canLoad) unit->SetBannerLayout(position, maxSize);
    if (c.BeginLoad(AdFormat::Banner, adUnitId, "RequestBanner")) {
        c.LogDebug("banner " + adUnitId + " at " + BannerPositionName(position));
    }
}

// Accepted from the moment a request has left Idle, so a banner can be hidden while it is still
// loading.
void MediationSdk::ShowBanner(const std::string& adUnitId, bool show) {
    Update();
    Core& c = *core;
    AdUnit* unit = c.Find(AdFormat::Banner, adUnitId);
    const char* op = show ? "ShowBanner" : "HideBanner";
    if (!unit || unit->State() == AdUnitState::Idle) {
        c.LogRefusal(op, adUnitId, "no banner has been requested");
        return;
    }
    unit->SetBannerVisible(show);
    c.LogDebug(std::string("banner ") + adUnitId + (show ? " shown" : " hidden"));
}

void MediationSdk::DestroyBanner(const std::string& adUnitId) {
    Update();
    Core& c = *core;
    AdUnit* unit = c.Find(AdFormat::Banner, adUnitId);
    if (!unit || unit->State() == AdUnitState::Idle) {
        c.LogRefusal("DestroyBanner", adUnitId, "no banner has been requested");
        return;
    }
    unit->EndShow();
    // Undoes an earlier hide, which would otherwise carry over to the next banner requested for
    // this unit.
    unit->SetBannerVisible(true);
    c.LogDebug("banner " + adUnitId + " destroyed");
}

bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) const {
    core->RunDue();
    AdUnit* unit = core->Find(AdFormat::Interstitial, adUnitId);
    return unit && unit->State() == AdUnitState::Ready;
}

void MediationSdk::RequestInterstitial(const std::string& adUnitId, const std::string&, const std::string&) {
    Update();
    core->BeginLoad(AdFormat::Interstitial, adUnitId, "RequestInterstitial");
}

void MediationSdk::ShowInterstitial(const std::string& adUnitId) {
    Update();
    Core& c = *core;
    if (std::string why = c.ShowBlocker(AdFormat::Interstitial, adUnitId); !why.empty()) {
        c.LogRefusal("ShowInterstitial", adUnitId, why);
        return;
    }
    // Find cannot give null here, since ShowBlocker has already found the unit.
    c.Find(AdFormat::Interstitial, adUnitId)->StartShow(c.Now());
    c.LogDebug("interstitial " + adUnitId + " shown");
    c.Post(&MediationEvents::InterstitialShown, adUnitId);
}

void MediationSdk::RequestRewardedVideo(const std::string& adUnitId, const RewardedVideoRequest&) {
    Update();
    core->BeginLoad(AdFormat::RewardedVideo, adUnitId, "RequestRewardedVideo");
}

bool MediationSdk::HasRewardedVideo(const std::string& adUnitId) const {
    core->RunDue();
    AdUnit* unit = core->Find(AdFormat::RewardedVideo, adUnitId);
    return unit && unit->State() == AdUnitState::Ready;
}

void MediationSdk::ShowRewardedVideo(const std::string& adUnitId, const std::string&) {
    Update();
    Core& c = *core;
    if (std::string why = c.ShowBlocker(AdFormat::RewardedVideo, adUnitId); !why.empty()) {
        c.LogRefusal("ShowRewardedVideo", adUnitId, why);
        // Unlike an interstitial, a refused video also tells the game through an event, with the
        // same reason as the log.
        c.Post(&MediationEvents::RewardedVideoFailedToPlay, adUnitId, why);
        return;
    }
    c.Find(AdFormat::RewardedVideo, adUnitId)->StartShow(c.Now());
    c.LogDebug("rewarded video " + adUnitId + " shown");
    c.Post(&MediationEvents::RewardedVideoShown, adUnitId);
    // The running video has an end to wait for. If the waiting advert had no expiry, the pump may
    // have stopped, and without this call the reward would wait for the next operation.
    c.SchedulePump();
}

// Builds a snapshot for drawing. One slot for each full-screen format is enough, because
// ShowBlocker lets no second full-screen advert open.
AdScreen MediationSdk::Screen() const {
    core->RunDue();
    const Core& c = *core;
    const TestAdSettings& s = c.source.Settings();
    const double now = c.Now();
    AdScreen screen;
    for (const auto& unit : c.units) {
        if (unit.State() != AdUnitState::Showing) continue;
        if (unit.Format() == AdFormat::Banner) {
            screen.banners.push_back({unit.Id(), unit.Position(), unit.Size()});
        } else if (unit.Format() == AdFormat::Interstitial) {
            // Shown at 10 with the default delay of 3, an interstitial has 1.5 seconds left at
            // 11.5 and can be closed from 13 on.
            double left = std::max(0.0, unit.ShownAt() + s.interstitialCloseDelaySeconds - now);
            screen.interstitial = InterstitialView{unit.Id(), left <= 0, left};
        } else {
            double left = std::max(0.0, unit.ShownAt() + s.rewardedVideoSeconds - now);
            if (unit.RewardGranted()) left = 0;
            // Both flags follow the granted reward and not the countdown. The clock is read after
            // RunDue, so the countdown may touch 0 just before the reward is granted, and
            // CloseRewardedVideo would still refuse then.
            screen.rewardedVideo = RewardedVideoView{unit.Id(), left, unit.RewardGranted(), unit.RewardGranted()};
        }
    }
    return screen;
}

void MediationSdk::ClickBanner(const std::string& adUnitId) {
    Update();
    Core& c = *core;
    AdUnit* unit = c.Find(AdFormat::Banner, adUnitId);
    if (!unit || unit->State() != AdUnitState::Showing) {
        c.LogRefusal("ClickBanner", adUnitId, "the banner is not on screen");
        return;
    }
    c.LogDebug("banner " + adUnitId + " clicked");
    c.Post(&MediationEvents::BannerClicked, adUnitId);
}

void MediationSdk::ClickInterstitial() {
    Update();
    Core& c = *core;
    AdUnit* unit = c.Showing(AdFormat::Interstitial);
    if (!unit) {
        c.LogRefusal("ClickInterstitial", "", "no interstitial is showing");
        return;
    }
    c.LogDebug("interstitial " + unit->Id() + " clicked");
    c.Post(&MediationEvents::InterstitialClicked, unit->Id());
}

void MediationSdk::CloseInterstitial() {
    Update();
    Core& c = *core;
    AdUnit* unit = c.Showing(AdFormat::Interstitial);
    if (!unit) {
        c.LogRefusal("CloseInterstitial", "", "no interstitial is showing");
        return;
    }
    // The same sum as in Screen, so the close control and this check agree; at exactly the delay
    // the close is accepted.
    if (c.Now() < unit->ShownAt() + c.source.Settings().interstitialCloseDelaySeconds) {
        c.LogRefusal("CloseInterstitial", unit->Id(), "the close control is not available yet");
        return;
    }
    c.LogDebug("interstitial " + unit->Id() + " closed");
    c.EndFullScreen(*unit);
}

void MediationSdk::ClickRewardedVideo() {
    Update();
    Core& c = *core;
    AdUnit* unit = c.Showing(AdFormat::RewardedVideo);
    if (!unit) {
        c.LogRefusal("ClickRewardedVideo", "", "no rewarded video is showing");
        return;
    }
    c.LogDebug("rewarded video " + unit->Id() + " clicked; leaving the app");
    // Two separate queue items, so handlers hear the click before the leaving event. The video
    // goes on showing.
    c.Post(&MediationEvents::RewardedVideoClicked, unit->Id());
    c.Post(&MediationEvents::RewardedVideoLeavingApplication, unit->Id());
}

void MediationSdk::CloseRewardedVideo() {
    Update();
    Core& c = *core;
    AdUnit* unit = c.Showing(AdFormat::RewardedVideo);
    if (!unit) {
        c.LogRefusal("CloseRewardedVideo", "", "no rewarded video is showing");
        return;
    }
    // The Update above grants a reward whose time has come, so its event is queued ahead of the
    // closed event.
    if (!unit->RewardGranted()) {
        c.LogRefusal("CloseRewardedVideo", unit->Id(), "the video is still playing");
        return;
    }
    c.LogDebug("rewarded video " + unit->Id() + " closed");
    c.EndFullScreen(*unit);
}

// Update runs first, so a video that reached its end before the pause still earns its reward. The
// close delay and the end of the video are not required here. Loads keep their deadlines while
// paused, but ShowBlocker refuses new full-screen adverts until a call with false.
void MediationSdk::OnApplicationPause(bool paused) {
    Update();
    Core& c = *core;
    c.paused = paused;
    if (!paused) return;
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::RewardedVideo}) {
        if (AdUnit* unit = c.Showing(format)) {
            c.LogDebug(std::string(AdFormatName(format)) + " " + unit->Id() +
                       " closed: the app went to the background");
            c.EndFullScreen(*unit);
        }
    }
}

// Idle is also the answer for an id that was not prepared for this format.
AdUnitState MediationSdk::UnitState(AdFormat format, const std::string& adUnitId) const {
    core->RunDue();
    AdUnit* unit = core->Find(format, adUnitId);
    return unit ? unit->State() : AdUnitState::Idle;
}

}  // namespace zv::ads
