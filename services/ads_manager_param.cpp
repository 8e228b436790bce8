/*
 * Reads an ad unit id from the build settings on first use and checks its form; a malformed id is
 * logged but still handed out.
 */
#include "services/ads_manager_param.h"

#include <algorithm>

#include "engine/base/build_settings.h"
#include "engine/base/log.h"

namespace zv {

namespace {

// Ad unit ids are 32 lower-case hexadecimal characters.
bool IsAdUnitId(const std::string& id) {
    return id.size() == 32 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

const std::string& AdUnitIdSetting::Get() const {
    // Simultaneous first calls wait here for the one read, so no caller sees a half-written value.
    std::call_once(once, [this] {
        value = BuildSettings::String(path);
        if (!IsAdUnitId(value)) {
            Debug::LogWarning(std::string("Build setting ") + path + " is " +
                              (value.empty() ? "missing" : "'" + value + "'") +
                              ", not a 32-character lower-case hexadecimal ad unit id");
        }
    });
    return value;
}

}  // namespace zv
