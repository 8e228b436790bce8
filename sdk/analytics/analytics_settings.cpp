/*
 * Builds the analytics settings from the "analytics" build settings, giving each a default and
 * forcing the numbers into a range, so that a configured 0 or negative number cannot produce an
 * empty queue or a wait below one millisecond.
 */
#include "sdk/analytics/analytics_settings.h"

#include <algorithm>

#include "engine/base/build_settings.h"
#include "engine/base/paths.h"

namespace zv {

namespace {

double Clamped(const std::string& key, double fallback, double low, double high) {
    return std::clamp(BuildSettings::Number(key, fallback), low, high);
}

}  // namespace

std::string AnalyticsSettings::DefaultQueueFile() { return Paths::Data("analytics.db"); }

AnalyticsSettings AnalyticsSettings::FromBuildSettings() {
    AnalyticsSettings s;
    s.collectionEnabled = BuildSettings::Bool("analytics.collectionEnabled", true);
    s.endpoint = BuildSettings::String("analytics.endpoint");
    s.trustedCaFile = BuildSettings::String("analytics.trustedCaFile");
    s.queueFile = DefaultQueueFile();
    // Clamping happens on the double, before the cast to an integer: a configured 0 becomes 1 and
    // 5e9 becomes 1e7.
    s.maxQueuedEvents = int64_t(Clamped("analytics.maxQueuedEvents", 10000, 1, 1e7));
    s.retryBase = std::chrono::milliseconds(long(Clamped("analytics.retryBaseMs", 1000, 1, 3.6e6)));
    s.retryMax = std::chrono::milliseconds(long(Clamped("analytics.retryMaxMs", 300000, 1, 8.64e7)));
    s.connectTimeoutMs = long(Clamped("analytics.connectTimeoutMs", 5000, 1, 600000));
    s.timeoutMs = long(Clamped("analytics.timeoutMs", 15000, 1, 600000));
    return s;
}

}  // namespace zv
