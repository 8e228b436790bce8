#pragma once
// One ad unit of one format, as a state machine:
//   idle -> loading -> ready -> showing -> idle
// A load ends in ready (filled) or idle (no fill). A banner counts as
// showing while it is loaded and visible, ready while loaded and hidden.
// The Can* checks answer why a move is refused, or an empty text when it is
// allowed; the SDK logs the refusals.

#include <optional>
#include <string>

#include "sdk/ads/ad_types.h"
#include "sdk/ads/test_ad_source.h"

namespace zv::ads {

// The next timed step of a unit, and when it falls due.
struct AdUnitDeadline {
    enum class Kind { LoadDone, Expiry, VideoEnd } kind;
    double at;
};

class AdUnit {
public:
    AdUnit(std::string id, AdFormat format) : id(std::move(id)), format(format) {}

    const std::string& Id() const { return id; }
    AdFormat Format() const { return format; }
    AdUnitState State() const { return state; }

    std::string CanLoad() const;
    std::string CanShow() const;

    void StartLoad(double now, LoadOutcome outcome);
    // Ends the load; answers whether an advert was filled.
    bool FinishLoad(double now);
    void StartShow(double now);
    void EndShow();
    void Expire();

    // Banner only: visible banners are shown as soon as they have loaded.
    void SetBannerLayout(BannerPosition position, MaxAdSize size);
    void SetBannerVisible(bool visible);
    bool BannerVisible() const { return visible; }
    BannerPosition Position() const { return position; }
    MaxAdSize Size() const { return size; }

    // Full-screen units: time on screen and the reward of a video.
    double ShownAt() const { return shownAt; }
    bool RewardGranted() const { return rewardGranted; }
    void GrantReward() { rewardGranted = true; }

    std::optional<AdUnitDeadline> NextDeadline(const TestAdSettings& settings) const;

private:
    std::string id;
    AdFormat format;
    AdUnitState state = AdUnitState::Idle;
    double loadDoneAt = 0;
    bool loadFills = false;
    double readyAt = 0;
    double shownAt = 0;
    bool rewardGranted = false;
    bool visible = true;
    BannerPosition position = BannerPosition::BottomCenter;
    MaxAdSize size;
};

}  // namespace zv::ads
