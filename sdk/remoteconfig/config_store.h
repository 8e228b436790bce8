#pragma once
// The client's durable state: fetched and active values and the fetch
// information, kept in one JSON file that is replaced atomically (write a
// temporary file, flush it to disk, rename it over the old one), so that a
// crash leaves either the old state or the new one, never a torn file.

#include <chrono>
#include <optional>
#include <string>

#include "sdk/remoteconfig/config_parser.h"
#include "sdk/remoteconfig/fetch_info.h"

namespace zv {

struct StoredConfigState {
    using TimePoint = std::chrono::system_clock::time_point;

    ConfigValues fetched;
    TimePoint fetchedTime{};  // epoch: nothing fetched
    bool fetchedActivated = false;
    ConfigValues active;
    TimePoint activeTime{};  // the fetch time of the activated values
    FetchInfo info;
    TimePoint lastAttemptTime{};
    int consecutiveFailures = 0;
};

class ConfigStore {
public:
    explicit ConfigStore(std::string path) : path(std::move(path)) {}

    const std::string& Path() const { return path; }
    // The stored state; nothing when there is no file. A damaged file is
    // reported with a warning and read as no file.
    std::optional<StoredConfigState> Load() const;
    // False (with a warning) when the state could not be written.
    bool Save(const StoredConfigState& state) const;

private:
    std::string path;
};

}  // namespace zv
