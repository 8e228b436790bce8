/*
 * Answers the whole ad interface with empty bodies and fixed results, so the facade can forward
 * calls without a special case for adverts being off.
 */
#include "services/ads_manager_impl_dummy.h"

namespace zv {

void AdsManagerImpl_Dummy::Init() {}
void AdsManagerImpl_Dummy::RemoveAds() {}
void AdsManagerImpl_Dummy::ShowBannerAd() {}
void AdsManagerImpl_Dummy::HideBannerAd() {}
void AdsManagerImpl_Dummy::RemoveBanner() {}
void AdsManagerImpl_Dummy::ShowInterstitial(const std::string&, const std::string&) {}
void AdsManagerImpl_Dummy::RequestRewarded() {}
// Always false, so a caller that checks readiness first does not go on to show a video.
bool AdsManagerImpl_Dummy::IsRewardedAdReady() { return false; }
void AdsManagerImpl_Dummy::ShowRewardedAd(const std::string&) {}
// The callbacks are dropped: nothing here ever loads or rewards.
void AdsManagerImpl_Dummy::setVideoRewardedListener(AdCall) {}
void AdsManagerImpl_Dummy::setVideoRewardLoadedListener(AdCall) {}
void AdsManagerImpl_Dummy::setVideoRewardFailedToLoadListener(AdCall) {}

// Constant; SetAdFree stores nothing that could change it.
bool AdsManagerImpl_Dummy::GetAdFree() { return true; }
void AdsManagerImpl_Dummy::SetAdFree(bool) {}

}  // namespace zv
