/*
 * Builds the client's settings from the build settings. Each numeric field passes its initial
 * value from the struct as the fallback, and the result is clamped to a fixed range before it
 * becomes an integer. An empty endpoint is replaced by the file URL of the embedded asset, so the
 * returned settings name a source either way.
 */
#include "sdk/remoteconfig/remote_config_settings.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/build_settings.h"
#include "engine/base/paths.h"
#include "sdk/net/http_client.h"

namespace zv {

namespace {

// Clamps first, because casting a double beyond long's range is undefined. Fractions are cut off:
// 2.7 gives 2 s, and -5 gives 0.
std::chrono::seconds Seconds(const std::string& key, std::chrono::seconds fallback) {
    double value = BuildSettings::Number(key, double(fallback.count()));
    return std::chrono::seconds(long(std::clamp(value, 0.0, 1e9)));
}

// A configured 0 becomes 1 ms; the upper bound is ten minutes.
long Millis(const std::string& key, long fallback) {
    return long(std::clamp(BuildSettings::Number(key, double(fallback)), 1.0, 600000.0));
}

}  // namespace

std::string RemoteConfigSettings::EmbeddedDefaultUrl() {
    std::error_code ec;
    // The error_code overload reports failure instead of throwing; the asset path is then used as
    // it stands.
    auto path = std::filesystem::absolute(Paths::Asset("remote_config.json"), ec);
    return FileUrlFromPath(ec ? Paths::Asset("remote_config.json") : path.string());
}

RemoteConfigSettings RemoteConfigSettings::FromBuildSettings() {
    RemoteConfigSettings s;
    s.enabled = BuildSettings::Bool("remoteConfig.enabled", true);
    s.endpoint = BuildSettings::String("remoteConfig.endpoint");
    if (s.endpoint.empty()) s.endpoint = EmbeddedDefaultUrl();
    s.trustedCaFile = BuildSettings::String("remoteConfig.trustedCaFile");
    s.connectTimeoutMs = Millis("remoteConfig.connectTimeoutMs", s.connectTimeoutMs);
    s.timeoutMs = Millis("remoteConfig.timeoutMs", s.timeoutMs);
    s.maxResponseBytes = std::size_t(std::clamp(
        BuildSettings::Number("remoteConfig.maxResponseBytes", double(s.maxResponseBytes)), 1.0, 64.0 * 1024 * 1024));
    s.minimumFetchInterval = Seconds("remoteConfig.minimumFetchIntervalSeconds", s.minimumFetchInterval);
    s.backoffBase = Seconds("remoteConfig.backoffBaseSeconds", s.backoffBase);
    s.backoffMax = Seconds("remoteConfig.backoffMaxSeconds", s.backoffMax);
    s.defaultRetryAfter = Seconds("remoteConfig.defaultRetryAfterSeconds", s.defaultRetryAfter);
    s.stateFile = Paths::Data("remote_config_state.json");
    return s;
}

}  // namespace zv
