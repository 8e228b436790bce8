#include "sdk/remoteconfig/config_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/log.h"

namespace zv {

namespace {

constexpr int kFormat = 1;
using json = nlohmann::json;
using TimePoint = StoredConfigState::TimePoint;

int64_t ToMillis(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

TimePoint FromMillis(int64_t ms) { return TimePoint(std::chrono::milliseconds(ms)); }

json ValuesJson(const ConfigValues& values) {
    json out = json::object();
    for (const auto& [k, v] : values) out[k] = v;
    return out;
}

// Each reader throws std::runtime_error naming what is wrong.
const json& Field(const json& object, const char* name) {
    if (!object.is_object() || !object.contains(name)) {
        throw std::runtime_error(std::string("missing '") + name + "'");
    }
    return object[name];
}

int64_t IntField(const json& object, const char* name) {
    const json& v = Field(object, name);
    if (!v.is_number_integer()) throw std::runtime_error(std::string("'") + name + "' is not an integer");
    return v.get<int64_t>();
}

ConfigValues ValuesField(const json& object, const char* name) {
    const json& v = Field(object, name);
    if (!v.is_object()) throw std::runtime_error(std::string("'") + name + "' is not an object");
    ConfigValues values;
    for (const auto& [key, value] : v.items()) {
        if (!value.is_string()) throw std::runtime_error("value of '" + key + "' is not text");
        values.emplace(key, value.get<std::string>());
    }
    return values;
}

int RangedField(const json& object, const char* name, int low, int high) {
    int64_t v = IntField(object, name);
    if (v < low || v > high) throw std::runtime_error(std::string("'") + name + "' out of range");
    return int(v);
}

StoredConfigState FromJson(const json& root) {
    if (!root.is_object()) throw std::runtime_error("not a JSON object");
    if (IntField(root, "format") != kFormat) throw std::runtime_error("unknown format");
    StoredConfigState s;
    const json& fetched = Field(root, "fetched");
    s.fetched = ValuesField(fetched, "values");
    s.fetchedTime = FromMillis(IntField(fetched, "time"));
    const json& activated = Field(fetched, "activated");
    if (!activated.is_boolean()) throw std::runtime_error("'activated' is not a boolean");
    s.fetchedActivated = activated.get<bool>();
    const json& active = Field(root, "active");
    s.active = ValuesField(active, "values");
    s.activeTime = FromMillis(IntField(active, "time"));
    const json& info = Field(root, "info");
    s.info.lastFetchStatus = LastFetchStatus(RangedField(info, "lastFetchStatus", 0, 2));
    s.info.lastFetchFailureReason =
        FetchFailureReason(RangedField(info, "lastFetchFailureReason", 0, 2));
    s.info.throttledEndTime = FromMillis(IntField(info, "throttledEndTime"));
    s.info.fetchTime = FromMillis(IntField(info, "fetchTime"));
    s.lastAttemptTime = FromMillis(IntField(info, "lastAttemptTime"));
    s.consecutiveFailures = RangedField(info, "consecutiveFailures", 0, 1 << 20);
    // A fetch cut short by the end of the process never finished.
    if (s.info.lastFetchStatus == LastFetchStatus::Pending) {
        s.info.lastFetchStatus = LastFetchStatus::Failure;
        s.info.lastFetchFailureReason = FetchFailureReason::Error;
    }
    return s;
}

json ToJson(const StoredConfigState& s) {
    return json{
        {"format", kFormat},
        {"fetched",
         {{"values", ValuesJson(s.fetched)},
          {"time", ToMillis(s.fetchedTime)},
          {"activated", s.fetchedActivated}}},
        {"active", {{"values", ValuesJson(s.active)}, {"time", ToMillis(s.activeTime)}}},
        {"info",
         {{"lastFetchStatus", int(s.info.lastFetchStatus)},
          {"lastFetchFailureReason", int(s.info.lastFetchFailureReason)},
          {"throttledEndTime", ToMillis(s.info.throttledEndTime)},
          {"fetchTime", ToMillis(s.info.fetchTime)},
          {"lastAttemptTime", ToMillis(s.lastAttemptTime)},
          {"consecutiveFailures", s.consecutiveFailures}}},
    };
}

// Writes all of text to fd; false on any error.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

void SyncFolder(const std::string& file) {
    std::string folder = std::filesystem::path(file).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<StoredConfigState> ConfigStore::Load() const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    try {
        json root = json::parse(text.str());
        return FromJson(root);
    } catch (const std::exception& e) {
        Debug::LogWarning("Remote config state " + path + " is damaged (" + e.what() +
                          "); starting without stored values");
        return std::nullopt;
    }
}

bool ConfigStore::Save(const StoredConfigState& state) const {
    std::string text = ToJson(state).dump(1);
    std::string temp = path + ".tmp";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    int saved = errno;
    if (fd >= 0) ::close(fd);
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        Debug::LogWarning("Could not save remote config state to " + path + ": " +
                          std::generic_category().message(saved));
        std::remove(temp.c_str());
        return false;
    }
    SyncFolder(path);
    return true;
}

}  // namespace zv
