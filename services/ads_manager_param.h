#pragma once
// The built-in ad unit ids at the ad-mediation service. They are build
// settings ("ads" in build_settings.json), read the first time one is used:
// the settings file is only known once the command line has been read.

#include <mutex>
#include <string>

namespace zv {

// An ad unit id from the build settings, read and checked once, on first use.
class AdUnitIdSetting {
public:
    explicit AdUnitIdSetting(const char* dottedPath) : path(dottedPath) {}
    AdUnitIdSetting(const AdUnitIdSetting&) = delete;
    AdUnitIdSetting& operator=(const AdUnitIdSetting&) = delete;

    const std::string& Get() const;
    operator const std::string&() const { return Get(); }
    const char* Path() const { return path; }

private:
    const char* path;
    mutable std::once_flag once;
    mutable std::string value;
};

inline bool operator==(const AdUnitIdSetting& a, const std::string& b) { return a.Get() == b; }

class AdsManagerParam {
public:
    static inline const AdUnitIdSetting banner{"ads.bannerId"};
    static inline const AdUnitIdSetting interstitial{"ads.interstitialId"};
    static inline const AdUnitIdSetting rewarded{"ads.rewardedId"};
};

}  // namespace zv
