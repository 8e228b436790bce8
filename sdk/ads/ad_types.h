#pragma once
// Plain values passed to and from the ad-mediation SDK.

#include <map>
#include <string>
#include <vector>

namespace zv::ads {

enum class AdFormat { Banner, Interstitial, RewardedVideo };
const char* AdFormatName(AdFormat format);

// Every ad unit runs through these; see AdUnit for the allowed moves.
enum class AdUnitState { Idle, Loading, Ready, Showing };
const char* AdUnitStateName(AdUnitState state);

enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight };
const char* BannerPositionName(BannerPosition position);

// The largest banner the caller accepts, in density-independent points.
// A screen-wide banner takes the screen's width whatever `width` says.
struct MaxAdSize {
    float width = 320;
    float height = 50;
    bool screenWidth = false;

    static MaxAdSize Fixed(float width, float height) { return {width, height, false}; }
    static MaxAdSize ScreenWide(float height) { return {0, height, true}; }
    friend bool operator==(const MaxAdSize&, const MaxAdSize&) = default;
};

// Debug is the most verbose; None silences the SDK's own log lines.
enum class SdkLogLevel { Debug, Info, None };

enum class MediatedNetwork {
    Facebook,
    AdMob,
    EngineVendor,  // the ad network of the game engine's vendor
    IronSource,
    AppLovin,
};
const char* MediatedNetworkName(MediatedNetwork network);

struct MediatedNetworkConfig {
    MediatedNetwork network;
    // Network-specific settings such as an app key; values are secrets and
    // are never logged.
    std::map<std::string, std::string> networkConfiguration;
};

struct SdkConfiguration {
    std::string adUnitId;  // any one of the app's ad units
    bool allowLegitimateInterest = false;
    SdkLogLevel logLevel = SdkLogLevel::Info;
    std::vector<MediatedNetworkConfig> mediatedNetworks;
};

// Latitude and longitude take this value when no location is given.
inline constexpr double kNoLocation = 99999;

struct RewardedVideoRequest {
    std::vector<std::map<std::string, std::string>> mediationSettings;
    std::string keywords;
    std::string userDataKeywords;
    double latitude = kNoLocation;
    double longitude = kNoLocation;
    std::string customerId;
};

// Every test advert carries this mark where it is drawn.
inline constexpr const char* kTestAdLabel = "Test Ad";

}  // namespace zv::ads
