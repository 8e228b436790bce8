#pragma once
// What the client knows about its fetches, numbered as the game reads them.

#include <chrono>
#include <string>

namespace zv {

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

struct FetchInfo {
    using Clock = std::chrono::system_clock;

    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    Clock::time_point throttledEndTime{};  // fetching is refused until then
    Clock::time_point fetchTime{};         // the last successful fetch; epoch if none
};

// "2024-05-01 13:45:10" in local time, the form the log lines use.
std::string FormatLocalTime(std::chrono::system_clock::time_point when);

}  // namespace zv
