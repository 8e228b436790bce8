/*
 * Builds the test advert settings by laying the build settings over the built-in defaults.
 * FromBuildSettings finds the section and FromJson reads it entry by entry through ReadNumber and
 * ReadFormat, so one bad entry costs only its own value. Bad entries are logged and do not stop
 * the SDK from starting.
 */
#include "sdk/ads/test_ad_settings.h"

#include <cmath>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/base/build_settings.h"
#include "engine/base/log.h"

namespace zv::ads {

namespace {

constexpr const char* kSection = "ads.testAds";

// Reads section[key] as a number in [min, max] into out; anything else
// leaves out alone and says why.
void ReadNumber(const nlohmann::json& section, const std::string& path, const char* key, double min, double max,
                double& out) {
    // A missing entry is normal and gives no warning. The test also protects the lookup below, as
    // a const json object must not be indexed with a key it lacks.
    if (!section.is_object() || !section.contains(key)) return;
    const auto& v = section[key];
    std::string name = fmt::format("{}.{}{}", kSection, path, key);
    if (!v.is_number()) {
        Debug::LogWarning(fmt::format("Build setting {} is not a number; using {}", name, out));
        return;
    }
    double d = v.get<double>();
    // NaN is neither below min nor above max, so it needs the isfinite test. Both limits are
    // themselves allowed: a fillRate of 1 passes and 1.01 keeps the default.
    if (!std::isfinite(d) || d < min || d > max) {
        Debug::LogWarning(fmt::format("Build setting {} = {} is outside {}..{}; using {}", name, d, min, max, out));
        return;
    }
    out = d;
}

void ReadFormat(const nlohmann::json& section, const char* key, TestAdFormatSettings& out) {
    if (!section.is_object() || !section.contains(key)) return;
    const auto& sub = section[key];
    // The dot joins the parts of the name in warnings, as in ads.testAds.banner.loadSeconds.
    std::string path = std::string(key) + ".";
    if (!sub.is_object()) {
        Debug::LogWarning(fmt::format("Build setting {}.{} is not an object; using defaults", kSection, key));
        return;
    }
    ReadNumber(sub, path, "loadSeconds", 0, 3600, out.loadSeconds);
    ReadNumber(sub, path, "fillRate", 0, 1, out.fillRate);
}

}  // namespace

TestAdSettings TestAdSettings::FromJson(const nlohmann::json& section) {
    TestAdSettings s;
    if (section.is_null()) return s;
    if (!section.is_object()) {
        Debug::LogWarning(fmt::format("Build setting {} is not an object; using defaults", kSection));
        return s;
    }
    // Read through a double, which holds whole numbers exactly up to this limit of 2 to the power
    // 53. Negative values are refused before the cast, and a fraction is dropped, so 7.9 becomes
    // 7.
    double seed = double(s.seed);
    ReadNumber(section, "", "seed", 0, 9007199254740992.0, seed);
    s.seed = uint64_t(seed);
    ReadNumber(section, "", "initSeconds", 0, 3600, s.initSeconds);
    ReadFormat(section, "banner", s.banner);
    ReadFormat(section, "interstitial", s.interstitial);
    ReadFormat(section, "rewarded", s.rewarded);
    // ReadFormat has already warned if this is not an object, so the extra entries are passed over
    // silently.
    if (section.contains("interstitial") && section["interstitial"].is_object()) {
        ReadNumber(section["interstitial"], "interstitial.", "closeDelaySeconds", 0, 600,
                   s.interstitialCloseDelaySeconds);
    }
    if (section.contains("rewarded") && section["rewarded"].is_object()) {
        const auto& r = section["rewarded"];
        ReadNumber(r, "rewarded.", "videoSeconds", 0, 600, s.rewardedVideoSeconds);
        // The lower limit of -1 lets the build settings turn expiry off.
        ReadNumber(r, "rewarded.", "expirySeconds", -1, 1e9, s.rewardedExpirySeconds);
        // ReadNumber writes to a double while the amount is a float, hence the detour.
        double amount = s.rewardAmount;
        ReadNumber(r, "rewarded.", "rewardAmount", 0, 1e9, amount);
        s.rewardAmount = float(amount);
        if (r.contains("rewardLabel")) {
            if (r["rewardLabel"].is_string()) {
                s.rewardLabel = r["rewardLabel"].get<std::string>();
            } else {
                Debug::LogWarning(fmt::format("Build setting {}.rewarded.rewardLabel is not a text; using {}", kSection,
                                              s.rewardLabel));
            }
        }
    }
    return s;
}

TestAdSettings TestAdSettings::FromBuildSettings() {
    const auto& all = BuildSettings::Get();
    if (!all.contains("ads") || !all["ads"].is_object()) return {};
    const auto& ads = all["ads"];
    // A missing section is passed as null, which FromJson answers with the defaults and no
    // warning.
    return FromJson(ads.contains("testAds") ? ads["testAds"] : nlohmann::json());
}

}  // namespace zv::ads
