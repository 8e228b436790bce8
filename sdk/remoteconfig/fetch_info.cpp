/*
 * Formats a clock time as local date and time, in whole seconds.
 */
#include "sdk/remoteconfig/fetch_info.h"

#include <ctime>

namespace zv {

std::string FormatLocalTime(std::chrono::system_clock::time_point when) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // Fills the caller's own struct, so concurrent calls share no buffer.
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace zv
