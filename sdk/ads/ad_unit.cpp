/*
 * Moves one ad unit through its states and reports its next timed step. The unit has no timer of
 * its own: it stores the times at which things happened, NextDeadline derives a due time from
 * them, and the SDK core calls back when that time has come. StartLoad and StartShow change the
 * state without checking it, so callers ask CanLoad or CanShow first.
 */
#include "sdk/ads/ad_unit.h"

namespace zv::ads {

std::string AdUnit::CanLoad() const {
    switch (state) {
        case AdUnitState::Idle:
            return "";
        case AdUnitState::Loading:
            return "a load is already in progress";
        case AdUnitState::Ready:
            return "an advert is already loaded";
        case AdUnitState::Showing:
            return "an advert is showing";
    }
    return "unknown state";
}

std::string AdUnit::CanShow() const {
    switch (state) {
        case AdUnitState::Ready:
            return "";
        case AdUnitState::Idle:
            return "no advert is loaded";
        case AdUnitState::Loading:
            return "the advert is still loading";
        case AdUnitState::Showing:
            return "the advert is already showing";
    }
    return "unknown state";
}

void AdUnit::StartLoad(double now, LoadOutcome outcome) {
    state = AdUnitState::Loading;
    loadDoneAt = now + outcome.seconds;
    loadFills = outcome.fills;
}

bool AdUnit::FinishLoad(double now) {
    if (state != AdUnitState::Loading) return false;
    if (!loadFills) {
        state = AdUnitState::Idle;
        return false;
    }
    // Expiry counts from this time. A visible banner goes straight to showing, while a full-screen
    // advert waits in ready for StartShow.
    readyAt = now;
    state = format == AdFormat::Banner && visible ? AdUnitState::Showing : AdUnitState::Ready;
    if (state == AdUnitState::Showing) shownAt = now;
    return true;
}

void AdUnit::StartShow(double now) {
    state = AdUnitState::Showing;
    shownAt = now;
    // A unit is reused for later adverts, so the reward of an earlier video must not carry over to
    // this one.
    rewardGranted = false;
}

void AdUnit::EndShow() { state = AdUnitState::Idle; }

void AdUnit::Expire() {
    if (state == AdUnitState::Ready) state = AdUnitState::Idle;
}

void AdUnit::SetBannerLayout(BannerPosition p, MaxAdSize s) {
    position = p;
    size = s;
}

// In idle or loading only the flag changes; FinishLoad reads it when the load ends.
void AdUnit::SetBannerVisible(bool show) {
    visible = show;
    if (state == AdUnitState::Ready && show) {
        state = AdUnitState::Showing;
    } else if (state == AdUnitState::Showing && !show) {
        state = AdUnitState::Ready;
    }
}

// A unit has at most one deadline at a time. An expiry setting of 0 or less means a loaded video
// never expires. A video shown at 20 with a length of 30 is due at 50; once the reward is granted
// there is no deadline, otherwise RunDue would fire the same step forever.
std::optional<AdUnitDeadline> AdUnit::NextDeadline(const TestAdSettings& settings) const {
    using Kind = AdUnitDeadline::Kind;
    if (state == AdUnitState::Loading) return AdUnitDeadline{Kind::LoadDone, loadDoneAt};
    if (format != AdFormat::RewardedVideo) return std::nullopt;
    if (state == AdUnitState::Ready && settings.rewardedExpirySeconds > 0) {
        return AdUnitDeadline{Kind::Expiry, readyAt + settings.rewardedExpirySeconds};
    }
    if (state == AdUnitState::Showing && !rewardGranted) {
        return AdUnitDeadline{Kind::VideoEnd, shownAt + settings.rewardedVideoSeconds};
    }
    return std::nullopt;
}

}  // namespace zv::ads
