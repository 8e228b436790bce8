#pragma once
// The session pings that the attribution service has not accepted yet, kept
// in the data folder, one file per API key, so that a ping made just before
// an exit or a kill, or during an outage, is sent at a later launch. A ping
// leaves the file only once the service has accepted it. Used by one thread
// at a time (the client's worker, or its owner once the worker has ended).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace zv::attribution {

struct StoredPing {
    int64_t time = 0;     // seconds since 1970-01-01 UTC
    std::string version;  // of the program that made the ping
    std::string id;       // NewPingId(), the same for every attempt
};

class PingStore {
public:
    // Beyond this the oldest pings are dropped, with a warning.
    static constexpr size_t kMaxPings = 1000;

    explicit PingStore(std::string path);
    // "attribution_pings-<hash of the key>.json" in the data folder: the key
    // itself is a secret and stays out of file names and log lines.
    static std::string PathFor(const std::string& apiKey);

    // Oldest first; the file is read on first use. Pings of files written
    // before pings had ids get one then, written back at once.
    const std::deque<StoredPing>& Pings();
    // Adds pings at the end and writes the file.
    void Add(const std::vector<StoredPing>& added);
    // The oldest ping was accepted: drops it and writes the file.
    void RemoveFirst();

    static std::string ToJson(const std::deque<StoredPing>& pings);
    // False with why when text is not a pings file.
    static bool FromJson(const std::string& text, std::deque<StoredPing>& pings, std::string& why);

private:
    void Load();
    void GiveIds();
    void Save();

    std::string path;
    bool loaded = false;
    // False when the file is there but could not be read or set aside: it is
    // left as it is, and this session keeps its pings in memory.
    bool writable = true;
    std::deque<StoredPing> pings;
};

}  // namespace zv::attribution
