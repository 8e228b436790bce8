/*
 * Drives banner, interstitial and rewarded adverts through the mediation SDK. Init reads the ad
 * unit ids, starts the SDK and subscribes the handlers; the first adverts are requested only when
 * the SDK reports itself initialised. From then on, events keep the cycle going: a dismissed
 * interstitial or a closed rewarded video requests its successor, and clicks go to analytics and
 * to the facade's counter. Interstitials must also pass time limits measured from the session
 * start and from the last one shown. Rewarded callbacks live in lists that RequestRewarded
 * creates, so they can be installed only after its first call.
 */
#include "services/ads_manager_impl_mo_pub_basic.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "engine/base/build_settings.h"
#include "engine/base/device_clock.h"
#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "services/ads_manager.h"
#include "services/ads_manager_param.h"
#include "services/firebase_stat.h"

namespace zv {

namespace {

using ads::AdFormat;
using ads::MediationEvents;

// Preference key marking that an interstitial has been shown; ShowInterstitial sets it and skips
// the first-show wait while it exists.
constexpr const char* kShownInterstitial = "shown_interstitial";

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// 32-bit signed sum that wraps instead of overflowing.
int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// A list not yet created and an empty callback are both passed over. The copy keeps the loop's
// iterators valid when a callback reaches Install, which clears the original list.
void Invoke(const std::optional<std::vector<AdCall>>& list) {
    if (!list) return;
    auto calls = *list;  // a callback may install another while this runs
    for (auto& call : calls) {
        if (call) call();
    }
}

// Replaces instead of adding, so a list holds at most one callback and the latest one wins.
void Install(std::optional<std::vector<AdCall>>& list, AdCall call) {
    if (!list) return;  // no RequestRewarded yet: dropped
    list->clear();
    list->push_back(std::move(call));
}

// Without a FirebaseStat instance the event is lost, not queued.
void LogNormal(const std::string& event, const std::string& key, const std::string& value) {
    if (FirebaseStat* stat = FirebaseStat::Instance()) stat->LogNormalEvent(event, key, value);
}

void LogSimple(const std::string& event) {
    if (FirebaseStat* stat = FirebaseStat::Instance()) stat->LogSimpleEvent(event);
}

// Goes back up to the facade, which may answer by calling HideBannerAd on this same object while
// the SDK's click event is still being handled.
void CountClick() {
    if (AdsManager* ads = AdsManager::Instance()) ads->addClickCount();
}

}  // namespace

AdsManagerImpl_MoPub_Basic::AdsManagerImpl_MoPub_Basic() : sdk(ads::MediationSdk::Shared()) {}

// The subscribed lambdas hold a bare this pointer, so each must be removed before the object goes
// away. This body runs before any member is destroyed, so sdk and the unsubscribers are still
// usable here.
AdsManagerImpl_MoPub_Basic::~AdsManagerImpl_MoPub_Basic() {
    for (auto& unsubscribe : unsubscribers) unsubscribe();
}

// Connects a member function to one of the SDK's events, chosen by pointer to member. Args come
// from the event's type, so a handler whose parameters don't fit fails to compile.
template <class... Args, class Handler>
void AdsManagerImpl_MoPub_Basic::Subscribe(ads::AdEvent<Args...> MediationEvents::*event, Handler handler) {
    auto& e = sdk->Events().*event;
    int id = e.Subscribe([this, handler](const Args&... args) { (this->*handler)(args...); });
    // Holds the event by reference, so the SDK's event object has to outlive this entry. Every
    // subscription adds its own undo step, which leaves the destructor with nothing to know about
    // individual events.
    unsubscribers.push_back([&e, id] { e.Unsubscribe(id); });
}

// Only the first unit of a list is used. Before Init has filled the lists, this and the two
// accessors below return an empty string.
std::string AdsManagerImpl_MoPub_Basic::BannerUnit() const {
    return _bannerAdUnits.empty() ? std::string() : _bannerAdUnits[0];
}
std::string AdsManagerImpl_MoPub_Basic::InterstitialUnit() const {
    return _interstitialAdUnits.empty() ? std::string() : _interstitialAdUnits[0];
}
std::string AdsManagerImpl_MoPub_Basic::RewardedUnit() const {
    return _rewardedVideoAdUnits.empty() ? std::string() : _rewardedVideoAdUnits[0];
}

// Keeps the low 32 bits of the seconds count: 2147483647 stays as it is, and 2147483648 becomes
// -2147483648. Time limits are added with WrapAdd to avoid signed overflow, which would be
// undefined.
int32_t AdsManagerImpl_MoPub_Basic::GetCurrentTimestamp() {
    return int32_t(uint32_t(uint64_t(DeviceClock::Seconds())));
}

void AdsManagerImpl_MoPub_Basic::Init() {
    // Starting point of the first-show wait in ShowInterstitial.
    session_start_time = GetCurrentTimestamp();
    // The ids are resolved once, here; remote values that change later don't reach these lists.
    // They must be filled before the configuration and the PrepareAdUnits calls below read them.
    _bannerAdUnits = {AdsManager::getAdUnitId(FirebaseStat::RCKEY_NS_AD_BANNER_ID, AdsManagerParam::banner)};
    _interstitialAdUnits = {
        AdsManager::getAdUnitId(FirebaseStat::RCKEY_NS_AD_INTERSTITIAL_ID, AdsManagerParam::interstitial)};
    _rewardedVideoAdUnits = {AdsManager::getAdUnitId(FirebaseStat::RCKEY_NS_AD_REWARDED_ID, AdsManagerParam::rewarded)};

    ads::SdkConfiguration config;
    config.adUnitId = BannerUnit();
    config.allowLegitimateInterest = false;
    config.logLevel = ads::SdkLogLevel::Debug;
    config.mediatedNetworks = {
        {ads::MediatedNetwork::Facebook, {}},
        {ads::MediatedNetwork::AdMob, {}},
        {ads::MediatedNetwork::EngineVendor, {}},
        {ads::MediatedNetwork::IronSource, {{"appKey", BuildSettings::String("ads.ironSourceAppKey")}}},
        {ads::MediatedNetwork::AppLovin, {}},
    };

    sdk->InitializeSdk(config);
    sdk->EnableLocationSupport(true);
    // No advert is requested in Init itself. The three calls below prepare units and subscribe;
    // the requests follow in OnSdkInitializedEvent.
    Subscribe(&MediationEvents::SdkInitialized, &AdsManagerImpl_MoPub_Basic::OnSdkInitializedEvent);
    initBanner();
    InitIterstitial();
    InitRewardVideo();
}

void AdsManagerImpl_MoPub_Basic::initBanner() {
    sdk->PrepareAdUnits(AdFormat::Banner, _bannerAdUnits);
    Subscribe(&MediationEvents::BannerLoaded, &AdsManagerImpl_MoPub_Basic::OnAdLoadedEvent);
    Subscribe(&MediationEvents::BannerFailed, &AdsManagerImpl_MoPub_Basic::OnAdFailedEvent);
    Subscribe(&MediationEvents::BannerClicked, &AdsManagerImpl_MoPub_Basic::OnAdClickedEvent);
}

void AdsManagerImpl_MoPub_Basic::InitIterstitial() {
    sdk->PrepareAdUnits(AdFormat::Interstitial, _interstitialAdUnits);
    Subscribe(&MediationEvents::InterstitialLoaded, &AdsManagerImpl_MoPub_Basic::OnInterstitialLoadedEvent);
    Subscribe(&MediationEvents::InterstitialFailed, &AdsManagerImpl_MoPub_Basic::OnInterstitialFailedEvent);
    Subscribe(&MediationEvents::InterstitialDismissed, &AdsManagerImpl_MoPub_Basic::OnInterstitialDismissedEvent);
    Subscribe(&MediationEvents::InterstitialClicked, &AdsManagerImpl_MoPub_Basic::OnInterstitialClickedEvent);
    Subscribe(&MediationEvents::InterstitialShown, &AdsManagerImpl_MoPub_Basic::OnInterstitialShownEvent);
}

void AdsManagerImpl_MoPub_Basic::InitRewardVideo() {
    using Self = AdsManagerImpl_MoPub_Basic;
    sdk->PrepareAdUnits(AdFormat::RewardedVideo, _rewardedVideoAdUnits);
    Subscribe(&MediationEvents::RewardedVideoLoaded, &Self::OnRewardedVideoLoadedEvent);
    Subscribe(&MediationEvents::RewardedVideoFailed, &Self::OnRewardedVideoFailedEvent);
    Subscribe(&MediationEvents::RewardedVideoExpired, &Self::OnRewardedVideoExpiredEvent);
    Subscribe(&MediationEvents::RewardedVideoShown, &Self::OnRewardedVideoShownEvent);
    Subscribe(&MediationEvents::RewardedVideoClicked, &Self::OnRewardedVideoClickedEvent);
    Subscribe(&MediationEvents::RewardedVideoFailedToPlay, &Self::OnRewardedVideoFailedToPlayEvent);
    Subscribe(&MediationEvents::RewardedVideoReceivedReward, &Self::OnRewardedVideoReceivedRewardEvent);
    Subscribe(&MediationEvents::RewardedVideoClosed, &Self::OnRewardedVideoClosedEvent);
    Subscribe(&MediationEvents::RewardedVideoLeavingApplication, &Self::OnRewardedVideoLeavingApplicationEvent);
}

// Issues the first request for each format. RequestRewarded also creates the callback lists, so
// this is normally the moment from which listeners can be installed.
void AdsManagerImpl_MoPub_Basic::OnSdkInitializedEvent(const std::string& adUnitId) {
    Debug::Log("OnSdkInitializedEvent " + adUnitId);
    RequestBanner();
    RequestInterstitial(InterstitialUnit());
    RequestRewarded();
}

void AdsManagerImpl_MoPub_Basic::RequestBanner() {
    // With the setting off no banner is ever requested from here; the other two formats are
    // unaffected.
    if (!FirebaseStat::GetValueBoolean(FirebaseStat::RCKEY_NS_AD_BANNER_ENABLED)) return;
    // Both settings are compared without regard to case, and unknown text takes the second choice.
    // "Banner" gives a fixed 320 by 50, anything else a strip of height 50 across the screen;
    // "TOP" puts it at the top, anything else at the bottom.
    ads::MaxAdSize size = Lower(FirebaseStat::GetValueStr(FirebaseStat::RCKEY_NS_AD_BANNER_SIZE)) == "banner"
                              ? ads::MaxAdSize::Fixed(320, 50)
                              : ads::MaxAdSize::ScreenWide(50);
    ads::BannerPosition position = Lower(FirebaseStat::GetValueStr(FirebaseStat::RCKEY_NS_AD_BANNER_POSITION)) == "top"
                                       ? ads::BannerPosition::TopCenter
                                       : ads::BannerPosition::BottomCenter;
    sdk->RequestBanner(BannerUnit(), position, size, "", "");
}

// The parameter hides the member list of the same name: here it is a single unit id. An
// interstitial that is already loaded is kept, not requested again.
void AdsManagerImpl_MoPub_Basic::RequestInterstitial(const std::string& _interstitialAdUnits) {
    Debug::Log(TAG + ".RequestInterstitial interstitialAdUnitId=" + _interstitialAdUnits);
    if (!sdk->IsInterstitialReady(_interstitialAdUnits)) sdk->RequestInterstitial(_interstitialAdUnits, "", "");
}

// Takes away only the banner; interstitials and rewarded videos remain available.
void AdsManagerImpl_MoPub_Basic::RemoveAds() { RemoveBanner(); }
void AdsManagerImpl_MoPub_Basic::ShowBannerAd() { sdk->ShowBanner(BannerUnit(), true); }
void AdsManagerImpl_MoPub_Basic::HideBannerAd() { sdk->ShowBanner(BannerUnit(), false); }
void AdsManagerImpl_MoPub_Basic::RemoveBanner() { sdk->DestroyBanner(BannerUnit()); }

// Passes a request through its checks in order: placement, first-show wait, interval since the
// last one, readiness. A refusal returns silently, and the location argument is unused.
void AdsManagerImpl_MoPub_Basic::ShowInterstitial(const std::string& ad_unit_name, const std::string&) {
    Debug::Log(TAG + ".ShowInterstitial ad_unit_name=" + ad_unit_name);
    if (ad_unit_name.empty()) return;
    std::string placement = Lower(ad_unit_name);
    // Only the level and phase placements are served, in any letter case; "startup" ends here.
    if (placement != AdsManager::INTERSTITIAL_ADUNIT_NAME_LEVEL &&
        placement != AdsManager::INTERSTITIAL_ADUNIT_NAME_PHASE) {
        return;
    }

    int32_t curtime = GetCurrentTimestamp();
    Debug::Log("curtime=" + std::to_string(curtime) + " ,session_start_time=" + std::to_string(session_start_time));
    // Applies only until an interstitial has been shown and recorded in the preferences. With a
    // session start of 1000 and a wait of 60, calls are refused up to 1059 and pass from 1060.
    if (!PlayerPrefs::HasKey(kShownInterstitial) &&
        curtime < WrapAdd(session_start_time,
                          FirebaseStat::GetValueInt(FirebaseStat::RCKEY_NS_AD_INTERSTITIAL_FIRST_SHOW_SEC))) {
        return;
    }
    Debug::Log("curtime=" + std::to_string(curtime) + " ,last_inter_show_time=" + std::to_string(last_inter_show_time));
    // Minimum gap between two interstitials: after one at 5000 with a gap of 120, 5119 is refused
    // and 5120 passes.
    if (curtime < WrapAdd(last_inter_show_time,
                          FirebaseStat::GetValueInt(FirebaseStat::RCKEY_NS_AD_INTERSTITIAL_NEXT_SHOW_SEC))) {
        return;
    }

    const std::string unit = InterstitialUnit();
    if (sdk->IsInterstitialReady(unit)) {
        sdk->ShowInterstitial(unit);
        PlayerPrefs::SetInt(kShownInterstitial, 1);
        // Set only when an interstitial is really handed to the SDK. In the branch below the time
        // stays unchanged, so the next call may try again without waiting out the gap.
        last_inter_show_time = GetCurrentTimestamp();
    } else {
        // Nothing is shown this time; the load only serves a later call. This also recovers from a
        // failed load, which its event handler merely logs.
        sdk->RequestInterstitial(unit, "", "");
    }
}

void AdsManagerImpl_MoPub_Basic::RequestRewarded() {
    Debug::Log(TAG + ".RequestRewarded rewardedAdUnitId=" + RewardedUnit());
    // Creates each list only if it is missing, so callbacks already installed survive the repeated
    // requests made after every closed video.
    if (!videoRewarded) videoRewarded.emplace();
    if (!videoRewardLoaded) videoRewardLoaded.emplace();
    if (!videoRewardFailToLoad) videoRewardFailToLoad.emplace();
    ads::RewardedVideoRequest request;
    request.latitude = ads::kNoLocation;
    request.longitude = ads::kNoLocation;
    sdk->RequestRewardedVideo(RewardedUnit(), request);
}

bool AdsManagerImpl_MoPub_Basic::IsRewardedAdReady() { return sdk->HasRewardedVideo(RewardedUnit()); }

void AdsManagerImpl_MoPub_Basic::ShowRewardedAd(const std::string& location) {
    Debug::Log(TAG + ".ShowRewardedAd");
    // Without a loaded video the call ends here: no callback runs, and no new load is started.
    if (!IsRewardedAdReady()) return;
    // Stored before the show because the reward event does not carry the location;
    // OnRewardedVideoReceivedRewardEvent reads it from here.
    currentRewardedLocation = location;
    sdk->ShowRewardedVideo(RewardedUnit(), "");
}

void AdsManagerImpl_MoPub_Basic::setVideoRewardedListener(AdCall call) { Install(videoRewarded, std::move(call)); }
void AdsManagerImpl_MoPub_Basic::setVideoRewardLoadedListener(AdCall call) {
    Install(videoRewardLoaded, std::move(call));
}
void AdsManagerImpl_MoPub_Basic::setVideoRewardFailedToLoadListener(AdCall call) {
    Install(videoRewardFailToLoad, std::move(call));
}

// SDK events: log line first, then the analytics call, then the action.

void AdsManagerImpl_MoPub_Basic::OnAdLoadedEvent(const std::string&, float) {
    // For banners the impression is logged on each load; the other two formats log theirs when
    // shown.
    LogNormal(FirebaseStat::EVENT_NS_AD_IMPRESSION, "format", "banner");
}

void AdsManagerImpl_MoPub_Basic::OnAdFailedEvent(const std::string&, const std::string&) {}

void AdsManagerImpl_MoPub_Basic::OnAdClickedEvent(const std::string&) {
    LogNormal(FirebaseStat::EVENT_NS_AD_CLICK, "format", "banner");
    // Comes after the analytics call, as it can hide the banner once the click limit is reached.
    CountClick();
}

void AdsManagerImpl_MoPub_Basic::OnInterstitialLoadedEvent(const std::string&) {
    Debug::Log("mopub调试——interstitial读取成功");
}

void AdsManagerImpl_MoPub_Basic::OnInterstitialFailedEvent(const std::string& adUnitId, const std::string&) {
    Debug::Log("mopub调试——interstitial读取失败, id:" + adUnitId);
}

void AdsManagerImpl_MoPub_Basic::OnInterstitialDismissedEvent(const std::string& adUnitId) {
    // Loads the successor straight away, so that it can be ready by the time the gap has passed.
    sdk->RequestInterstitial(adUnitId, "", "");
}

void AdsManagerImpl_MoPub_Basic::OnInterstitialClickedEvent(const std::string&) {
    LogNormal(FirebaseStat::EVENT_NS_AD_CLICK, "format", "interstitial");
    CountClick();
}

void AdsManagerImpl_MoPub_Basic::OnInterstitialShownEvent(const std::string&) {
    LogNormal(FirebaseStat::EVENT_NS_AD_IMPRESSION, "format", "interstitial");
}

void AdsManagerImpl_MoPub_Basic::OnRewardedVideoLoadedEvent(const std::string& adUnitId) {
    Debug::Log("OnRewardedVideoLoadedEvent " + adUnitId);
    // Runs on every successful load, including the automatic one after a video closes, so a
    // listener must expect repeated calls.
    Invoke(videoRewardLoaded);
}

void AdsManagerImpl_MoPub_Basic::OnRewardedVideoFailedEvent(const std::string& adUnitId, const std::string&) {
    Debug::Log("OnRewardedVideoFailedEvent " + adUnitId);
    Invoke(videoRewardFailToLoad);
}

void AdsManagerImpl_MoPub_Basic::OnRewardedVideoExpiredEvent(const std::string& adUnitId) {
    Debug::Log("OnRewardedVideoExpiredEvent " + adUnitId);
}

void AdsManagerImpl_MoPub_Basic::OnRewardedVideoShownEvent(const std::string& adUnitId) {
    Debug::Log("OnRewardedVideoShownEvent " + adUnitId);
    LogNormal(FirebaseStat::EVENT_NS_AD_IMPRESSION, "format", "rewarded");
    LogSimple(FirebaseStat::EVENT_NS_AD_SHOW_REWARDED);
}

void AdsManagerImpl_MoPub_Basic::OnRewardedVideoClickedEvent(const std::string& adUnitId) {
    Debug::Log("OnRewardedVideoClickedEvent " + adUnitId);
    LogNormal(FirebaseStat::EVENT_NS_AD_CLICK, "format", "rewarded");
    CountClick();
}

void AdsManagerImpl_MoPub_Basic::OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId, const std::string&) {
    Debug::Log("OnRewardedVideoFailedToPlayEvent " + adUnitId);
}

// The reward is granted here, not when the video closes. The label and amount sent by the SDK are
// ignored; analytics gets the location saved by ShowRewardedAd, and the callback takes no
// arguments.
void AdsManagerImpl_MoPub_Basic::OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId, const std::string&,
                                                                    float) {
    Debug::Log("OnRewardedVideoReceivedRewardEvent " + adUnitId);
    LogNormal(FirebaseStat::EVENT_NS_AD_EARN_REWARDED, "location", currentRewardedLocation);
    Invoke(videoRewarded);
}

void AdsManagerImpl_MoPub_Basic::OnRewardedVideoClosedEvent(const std::string& adUnitId) {
    Debug::Log("OnRewardedVideoClosedEvent " + adUnitId);
    // Requests the next video whether or not a reward was earned.
    RequestRewarded();
}

void AdsManagerImpl_MoPub_Basic::OnRewardedVideoLeavingApplicationEvent(const std::string& adUnitId) {
    Debug::Log("OnRewardedVideoLeavingApplicationEvent " + adUnitId);
}

}  // namespace zv
