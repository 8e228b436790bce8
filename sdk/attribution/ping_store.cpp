#include "sdk/attribution/ping_store.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/base/data_file.h"
#include "engine/base/json_reader.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "sdk/attribution/session_ping.h"

namespace zv::attribution {

namespace {

using nlohmann::json;

// FromJson accepts this number alone, so raising it makes Load set existing files aside, along
// with their unsent pings.
constexpr int kFormat = 1;
// Seconds the nanosecond clocks can hold (up to the year 2262): a time
// beyond is damage, not a time.
constexpr int64_t kLatestTime = INT64_MAX / 1'000'000'000;
constexpr size_t kMaxVersionLength = 64;

// FNV-1a: stable across builds and runs, and it does not give the key back.
uint64_t KeyHash(const std::string& key) {
    uint64_t hash = 0xcbf29ce484222325ull;
    // The loop variable is unsigned so that bytes from 0x80 up are not sign-extended. Changing
    // this arithmetic would change the file names, and pings stored under the old ones would no
    // longer be found.
    for (unsigned char c : key) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

bool PingFromJson(const json& entry, StoredPing& ping, std::string& why) {
    if (!entry.is_object() || !entry.contains("time") || !entry.contains("version")) {
        why = "a ping without 'time' and 'version'";
        return false;
    }
    const json& time = entry["time"];
    const json& version = entry["version"];
    if (!time.is_number_integer() || time.get<int64_t>() < 0 || time.get<int64_t>() > kLatestTime) {
        why = "a ping time that is not a time";
        return false;
    }
    if (!version.is_string() || version.get<std::string>().size() > kMaxVersionLength) {
        why = "a ping version that is not a version";
        return false;
    }
    std::string id;
    if (entry.contains("id")) {
        if (!entry["id"].is_string() || !IsPingId(entry["id"].get<std::string>())) {
            why = "a ping id that is not an id";
            return false;
        }
        id = entry["id"].get<std::string>();
    }
    ping = {time.get<int64_t>(), version.get<std::string>(), std::move(id)};
    return true;
}

}  // namespace

PingStore::PingStore(std::string file) : path(std::move(file)) {}

std::string PingStore::PathFor(const std::string& apiKey) {
    return Paths::Data(fmt::format("attribution_pings-{:016x}.json", KeyHash(apiKey)));
}

// The reference is to the live queue, so Add and RemoveFirst change what the caller sees and can
// invalidate its iterators.
const std::deque<StoredPing>& PingStore::Pings() {
    Load();
    return pings;
}

void PingStore::Add(const std::vector<StoredPing>& added) {
    Load();
    for (StoredPing ping : added) {
        if (ping.id.empty()) ping.id = NewPingId();
        pings.push_back(std::move(ping));
    }
    if (pings.size() > kMaxPings) {
        const size_t dropped = pings.size() - kMaxPings;
        Debug::LogWarning(fmt::format("Attribution: more than {} session pings wait to be sent; dropped the {} oldest",
                                      kMaxPings, dropped));
        pings.erase(pings.begin(), pings.begin() + long(dropped));
    }
    Save();
}

void PingStore::RemoveFirst() {
    Load();
    if (pings.empty()) return;
    pings.pop_front();
    Save();
}

std::string PingStore::ToJson(const std::deque<StoredPing>& pings) {
    json list = json::array();
    for (const auto& p : pings) list.push_back({{"time", p.time}, {"version", p.version}, {"id", p.id}});
    return json{{"format", kFormat}, {"pings", list}}.dump(1, ' ', false, json::error_handler_t::replace);
}

bool PingStore::FromJson(const std::string& text, std::deque<StoredPing>& out, std::string& why) {
    json root;
    if (!JsonReader::Parse(text, "", root, why, {.comments = false, .maxDepth = 8})) {
        if (why.rfind(": ", 0) == 0) why.erase(0, 2);  // the file is named by the caller
        return false;
    }
    if (!root.is_object() || !root.contains("format") || root["format"] != kFormat) {
        why = "not a pings file of a known format";
        return false;
    }
    if (!root.contains("pings") || !root["pings"].is_array()) {
        why = "no list of pings";
        return false;
    }
    // Collected apart from out, so a bad entry halfway through leaves the caller's queue
    // untouched.
    std::deque<StoredPing> read;
    for (const json& entry : root["pings"]) {
        StoredPing ping;
        if (!PingFromJson(entry, ping, why)) return false;
        read.push_back(std::move(ping));
    }
    out = std::move(read);
    return true;
}

void PingStore::Load() {
    if (loaded) return;
    loaded = true;
    std::string text, why;
    switch (DataFile::ReadText(path, text, why)) {
        case DataFile::Read::Missing:
            return;
        case DataFile::Read::Failed:
            writable = false;
            Debug::LogWarning("Attribution: unsent session pings file " + path + " could not be read (" + why +
                              "); left as it is, and this session's pings are not kept past its end");
            return;
        case DataFile::Read::NotAFile:
            break;
        case DataFile::Read::Ok:
            if (FromJson(text, pings, why)) {
                GiveIds();
                return;
            }
            break;
    }
    std::string asideWhy;
    const std::string aside = DataFile::SetAside(path, asideWhy);
    writable = !aside.empty();
    Debug::LogWarning(
        "Attribution: unsent session pings file " + path + " is damaged (" + why + "); " +
        (aside.empty() ? "could not be set aside (" + asideWhy + "), left in place" : "kept as " + aside) +
        "; starting without those pings");
}

void PingStore::GiveIds() {
    bool given = false;
    for (auto& ping : pings) {
        if (!ping.id.empty()) continue;
        ping.id = NewPingId();
        given = true;
    }
    if (given) Save();  // an id must not change between two attempts
}

void PingStore::Save() {
    if (!writable) return;
    std::string why;
    if (!DataFile::WriteAtomically(path, ToJson(pings), why)) {
        Debug::LogWarning("Attribution: could not keep the unsent session pings in " + path + " (" + why +
                          "); they are sent only while this session lasts");
    }
}

}  // namespace zv::attribution
