#pragma once
// The durable event queue: a SQLite database in the user data folder with
// the queued events, the user properties and the installation's id. Events
// leave it only when the collector has accepted them. Safe from any thread.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/analytics/analytics_event.h"

struct sqlite3;

namespace zv {

class EventQueue {
public:
    enum class Mode { ReadWrite, ReadOnly };

    // Opens or creates the queue. A damaged file (failed integrity check, not
    // a database, not a file) is set aside under a name of its own with a
    // warning and a new queue started; when the file cannot be used for any
    // other reason (full disk, lock, read-only folder) it is left as it is
    // and the queue lives in memory for this run.
    // Read-only opening never creates or moves anything; see IsOpen().
    EventQueue(std::string path, int64_t maxEvents, Mode mode = Mode::ReadWrite);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    bool IsOpen() const { return db != nullptr; }
    const std::string& OpenError() const { return openError; }
    const std::string& Path() const { return path; }

    // Appends an event; when the queue is full the oldest are dropped first,
    // with a warning. Returns the new event's id, or 0 on failure.
    int64_t Push(const std::string& name, const std::string& paramsJson, int64_t timestampMicros);
    std::vector<QueuedEvent> Oldest(size_t limit) const;
    // Removes exactly these events (those the collector accepted).
    bool Remove(const std::vector<int64_t>& ids);
    int64_t Count() const;

    void SetUserProperty(const std::string& name, const std::string& value);
    void RemoveUserProperty(const std::string& name);
    std::map<std::string, std::string> UserProperties() const;

    std::string Meta(const std::string& key) const;  // empty when unset
    void SetMeta(const std::string& key, const std::string& value);

private:
    bool Open(Mode mode);
    bool Prepare();
    void MoveAside(const std::string& why);
    bool Exec(const char* sql);
    void Warn(const std::string& what) const;

    std::string path;
    int64_t maxEvents;
    mutable std::mutex mutex;
    sqlite3* db = nullptr;
    std::string openError;
    bool damaged = false;  // the last open failed because the file is damaged
    int64_t count = 0;
};

}  // namespace zv
