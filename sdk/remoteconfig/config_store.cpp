/*
 * Turns the client's state into JSON text and back, and moves it to and from one file. Load reads
 * the text and hands it to FromJson, whose field readers throw on the first thing that is missing,
 * of the wrong type or out of range. Load turns such an exception into a warning, has the file set
 * aside and reports no state, so a file is taken whole or not at all. Save runs the other way
 * through ToJson.
 */
#include "sdk/remoteconfig/config_store.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/base/data_file.h"
#include "engine/base/log.h"

namespace zv {

namespace {

// Written by ToJson and required by FromJson. A file with another number is treated as damaged, so
// changing this gives up the states already stored.
constexpr int kFormat = 1;
using json = nlohmann::json;
using TimePoint = StoredConfigState::TimePoint;

int64_t ToMillis(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// Times the clock can hold: a stored time beyond them (after the year 2262
// with nanosecond clocks) is damage, not a time.
TimePoint FromMillis(int64_t ms) {
    using std::chrono::milliseconds;
    // Milliseconds above this could overflow in the clock's own unit. Zero passes, as the epoch
    // stands for no time.
    const int64_t most = std::chrono::duration_cast<milliseconds>(TimePoint::max().time_since_epoch()).count();
    if (ms < 0 || ms > most) throw std::runtime_error("a time out of range");
    return TimePoint(milliseconds(ms));
}

json ValuesJson(const ConfigValues& values) {
    // Starts as an object so that an empty map is written as {}; a default json is null, which
    // ValuesField refuses.
    json out = json::object();
    for (const auto& [k, v] : values) out[k] = v;
    return out;
}

// Each reader throws std::runtime_error naming what is wrong.
const json& Field(const json& object, const char* name) {
    // Checked first because the const operator[] below has no defined result for an absent key.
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
    // Compared in 64 bits, before narrowing: 4294967297 cut to a 32-bit int would be 1 and pass as
    // valid.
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
    // The bounds match the enumerators 0 to 2, so the cast gives a named one; a new enumerator
    // needs a higher bound.
    s.info.lastFetchStatus = LastFetchStatus(RangedField(info, "lastFetchStatus", 0, 2));
    s.info.lastFetchFailureReason = FetchFailureReason(RangedField(info, "lastFetchFailureReason", 0, 2));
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

// Names and nesting must match what FromJson reads. lastAttemptTime and consecutiveFailures sit
// under info in the file though they are not part of FetchInfo.
json ToJson(const StoredConfigState& s) {
    return json{
        {"format", kFormat},
        {"fetched",
         {{"values", ValuesJson(s.fetched)}, {"time", ToMillis(s.fetchedTime)}, {"activated", s.fetchedActivated}}},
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

}  // namespace

std::optional<StoredConfigState> ConfigStore::Load() const {
    std::string text, why;
    switch (DataFile::ReadText(path, text, why)) {
        case DataFile::Read::Missing:
            return std::nullopt;
        case DataFile::Read::Failed:
            // Not set aside as damaged: a failed read says nothing about the contents.
            Debug::LogWarning("Remote config state " + path + " could not be read (" + why +
                              "); starting without stored values");
            return std::nullopt;
        case DataFile::Read::NotAFile:
            break;
        case DataFile::Read::Ok:
            try {
                // json::parse and FromJson both report trouble by throwing, so malformed text and
                // a wrong field end in the same warning below.
                return FromJson(json::parse(text));
            } catch (const std::exception& e) {
                why = e.what();
            }
            break;
    }
    Debug::LogWarning("Remote config state " + path + " is damaged (" + why + "); " + DataFile::SetAsideText(path) +
                      "; starting without stored values");
    return std::nullopt;
}

bool ConfigStore::Save(const StoredConfigState& state) const {
    std::string why;
    if (DataFile::WriteAtomically(path, ToJson(state).dump(1), why)) return true;
    Debug::LogWarning("Could not save remote config state to " + path + ": " + why);
    return false;
}

}  // namespace zv
