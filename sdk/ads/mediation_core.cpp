/*
 * Holds the ad units and turns requests and clock time into state changes and queued events.
 * BeginLoad checks a request, takes an outcome from the test source and leaves a deadline in the
 * unit; RunDue later fires that deadline and posts the result. SchedulePump requeues itself while
 * deadlines remain, so timed steps go on without calls from outside. Events are raised from the
 * queue, not from these methods, so a handler cannot change the units in the middle of a RunDue
 * pass.
 */
#include "sdk/ads/mediation_core.h"

#include <algorithm>

#include "engine/base/log.h"

namespace zv::ads {

// The origin is taken when the clock is made, so readings start near 0 and two clocks made at
// different times do not agree.
MediationSdk::Clock SteadyClock() {
    auto origin = std::chrono::steady_clock::now();
    return [origin] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count(); };
}

MediationSdk::Core::Core(Clock clock, const TestAdSettings& settings)
    : clock(clock ? std::move(clock) : SteadyClock()), source(settings) {}

void MediationSdk::Core::LogDebug(const std::string& text) const {
    if (logLevel == SdkLogLevel::Debug) Debug::Log("[ads] " + text);
}

void MediationSdk::Core::LogRefusal(const std::string& operation, const std::string& adUnitId,
                                    const std::string& why) const {
    if (logLevel == SdkLogLevel::None) return;
    std::string unit = adUnitId.empty() ? "" : " " + adUnitId;
    Debug::LogWarning("[ads] " + operation + unit + " refused: " + why);
}

AdUnit* MediationSdk::Core::Find(AdFormat format, const std::string& adUnitId) {
    for (auto& unit : units) {
        if (unit.Format() == format && unit.Id() == adUnitId) return &unit;
    }
    return nullptr;
}

AdUnit* MediationSdk::Core::Showing(AdFormat format) {
    for (auto& unit : units) {
        if (unit.Format() == format && unit.State() == AdUnitState::Showing) return &unit;
    }
    return nullptr;
}

bool MediationSdk::Core::FullScreenShowing() {
    return Showing(AdFormat::Interstitial) || Showing(AdFormat::RewardedVideo);
}

// An empty answer promises BeginLoad that Find will give a unit. The id must be prepared for this
// very format: one prepared as a banner is refused as an interstitial.
std::string MediationSdk::Core::RequestBlocker(AdFormat format, const std::string& adUnitId) {
    if (adUnitId.empty()) return "empty ad unit id";
    if (!initialized) return "the SDK is not initialised";
    if (!Find(format, adUnitId)) return std::string("ad unit not prepared as ") + AdFormatName(format);
    return "";
}

void MediationSdk::Core::PostFailed(AdFormat format, const std::string& adUnitId, const std::string& error) {
    switch (format) {
        case AdFormat::Banner:
            Post(&MediationEvents::BannerFailed, adUnitId, error);
            break;
        case AdFormat::Interstitial:
            Post(&MediationEvents::InterstitialFailed, adUnitId, error);
            break;
        case AdFormat::RewardedVideo:
            Post(&MediationEvents::RewardedVideoFailed, adUnitId, error);
            break;
    }
}

AdUnit* MediationSdk::Core::BeginLoad(AdFormat format, const std::string& adUnitId, const char* operation) {
    // A blocked request gets a failed event, because no load is under way that could answer it
    // later.
    if (std::string why = RequestBlocker(format, adUnitId); !why.empty()) {
        LogRefusal(operation, adUnitId, why);
        PostFailed(format, adUnitId, why);
        return nullptr;
    }
    AdUnit* unit = Find(format, adUnitId);
    if (std::string why = unit->CanLoad(); !why.empty()) {
        // The load or advert already there answers for this request.
        LogRefusal(operation, adUnitId, why);
        return nullptr;
    }
    // Taken after both checks, so a refused request draws no outcome from the source.
    LoadOutcome outcome = source.NextLoad(format);
    unit->StartLoad(Now(), outcome);
    LogDebug(std::string(operation) + " " + adUnitId + ": loading a test " + AdFormatName(format));
    SchedulePump();
    return unit;
}

// Gives the first reason not to show, or an empty text, after which Find is sure to give a unit.
// The full-screen test spans both formats, so a video cannot open over an interstitial.
std::string MediationSdk::Core::ShowBlocker(AdFormat format, const std::string& adUnitId) {
    if (!initialized) return "the SDK is not initialised";
    AdUnit* unit = Find(format, adUnitId);
    if (!unit) return std::string("ad unit not prepared as ") + AdFormatName(format);
    if (std::string why = unit->CanShow(); !why.empty()) return why;
    if (paused) return "the app is in the background";
    if (FullScreenShowing()) return "another full-screen advert is showing";
    return "";
}

// Expects a full-screen unit: whatever is not an interstitial is reported as a rewarded video.
void MediationSdk::Core::EndFullScreen(AdUnit& unit) {
    unit.EndShow();
    if (unit.Format() == AdFormat::Interstitial) {
        Post(&MediationEvents::InterstitialDismissed, unit.Id());
    } else {
        Post(&MediationEvents::RewardedVideoClosed, unit.Id());
    }
}

// A distant deadline counts as much as a near one, so the pump stays queued until the last has
// passed.
bool MediationSdk::Core::HasPending() const {
    if (initializing) return true;
    return std::any_of(units.begin(), units.end(),
                       [&](const AdUnit& unit) { return unit.NextDeadline(source.Settings()).has_value(); });
}

void MediationSdk::Core::SchedulePump() {
    if (pumpScheduled || !HasPending()) return;
    pumpScheduled = true;
    std::weak_ptr<Core> weak = weak_from_this();
    MainThreadQueue::Post([weak] {
        auto core = weak.lock();
        if (!core) return;
        // Cleared before the work, or the SchedulePump below would find it set and the pump would
        // stop for good.
        core->pumpScheduled = false;
        core->RunDue();
        core->SchedulePump();
    });
}

// Fires every step that is due, earliest first (ties in the order the
// units were prepared), so a clock that jumps far ahead still gives the
// events in the order they would have happened.
void MediationSdk::Core::RunDue() {
    // Read once, so the pass has a fixed end while the clock moves on. A fired step must clear or
    // move its own deadline, or the loop would find it again without end.
    const double now = Now();
    constexpr int kNone = -2, kInit = -1;
    for (;;) {
        int best = kNone;
        double bestAt = 0;
        AdUnitDeadline bestDeadline{AdUnitDeadline::Kind::LoadDone, 0};
        if (initializing && initDoneAt <= now) {
            best = kInit;
            bestAt = initDoneAt;
        }
        for (size_t i = 0; i < units.size(); ++i) {
            auto d = units[i].NextDeadline(source.Settings());
            if (!d || d->at > now) continue;
            // The strict comparison keeps the first prepared unit on a tie. With loads due at 3.0
            // and 2.0 and the clock at 10, the second unit fires first; the next scan then finds
            // 3.0, along with any deadline the first step created.
            if (best == kNone || d->at < bestAt) {
                best = int(i);
                bestAt = d->at;
                bestDeadline = *d;
            }
        }
        if (best == kNone) return;
        if (best == kInit) {
            FireInit();
        } else {
            FireDeadline(units[size_t(best)], bestDeadline);
        }
    }
}

void MediationSdk::Core::FireInit() {
    initializing = false;
    initialized = true;
    LogDebug("SDK initialised with ad unit " + initAdUnitId);
    Post(&MediationEvents::SdkInitialized, initAdUnitId);
}

void MediationSdk::Core::FireDeadline(AdUnit& unit, const AdUnitDeadline& deadline) {
    const TestAdSettings& s = source.Settings();
    switch (deadline.kind) {
        case AdUnitDeadline::Kind::LoadDone:
            FireLoadDone(unit, deadline.at);
            break;
        case AdUnitDeadline::Kind::Expiry:
            unit.Expire();
            LogDebug("rewarded video " + unit.Id() + " expired");
            Post(&MediationEvents::RewardedVideoExpired, unit.Id());
            break;
        case AdUnitDeadline::Kind::VideoEnd:
            // The unit is not ended here; the granted reward is what lets CloseRewardedVideo end
            // it.
            unit.GrantReward();
            LogDebug("rewarded video " + unit.Id() + " played to the end");
            Post(&MediationEvents::RewardedVideoReceivedReward, unit.Id(), s.rewardLabel, s.rewardAmount);
            break;
    }
}

// Takes the time the load was due, not the current time, so a late pump does not pass its delay on
// to the unit.
void MediationSdk::Core::FireLoadDone(AdUnit& unit, double at) {
    bool filled = unit.FinishLoad(at);
    const std::string& id = unit.Id();
    LogDebug(std::string(AdFormatName(unit.Format())) + " " + id + (filled ? ": test advert loaded" : ": no fill"));
    if (!filled) {
        PostFailed(unit.Format(), id, "No fill");
        return;
    }
    switch (unit.Format()) {
        case AdFormat::Banner:
            Post(&MediationEvents::BannerLoaded, id, unit.Size().height);
            break;
        case AdFormat::Interstitial:
            Post(&MediationEvents::InterstitialLoaded, id);
            break;
        case AdFormat::RewardedVideo:
            Post(&MediationEvents::RewardedVideoLoaded, id);
            break;
    }
}

}  // namespace zv::ads
