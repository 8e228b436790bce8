#pragma once
// Stored settings: integer values under text keys, kept in SQLite in the
// user data folder. Every set that changes a value is committed at once (it
// survives a crash of the process); Save() also makes it durable against a
// power cut, on a thread of its own, and returns the completion of that. A
// missing or damaged file gives a warning and defaults, never a crash.
// Reads come from the values held in memory; neither a read nor a set of an
// unchanged value touches the file or allocates.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/base/settings_sync.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zv {

// The completion of a Save(): done once what was set before it is on disk.
class SettingsSaved {
public:
    SettingsSaved() = default;
    bool Done() const { return !sync || sync->Done(ticket); }
    void Wait() const {
        if (sync) sync->Wait(ticket);
    }

private:
    friend class SettingsStore;
    SettingsSaved(std::shared_ptr<SettingsSync> sync, uint64_t ticket) : sync(std::move(sync)), ticket(ticket) {}
    std::shared_ptr<SettingsSync> sync;  // stopped (all done) once the store closes
    uint64_t ticket = 0;
};

class SettingsStore {
public:
    // Opens (or creates) the store at path and checks its integrity. A
    // damaged file is set aside under a name of its own with a warning, a
    // fresh store is started and the values still readable are carried
    // over. A store that cannot be opened for another reason (a lock, a
    // folder that cannot be written) is left alone: defaults for this run.
    // afterSync runs after each durable sync, on the syncing thread (the
    // browser copies the file to its own storage there).
    explicit SettingsStore(const std::string& path, std::function<void()> afterSync = {});
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    SettingsSaved Save();
    // Without threads: runs a sync asked for since the last (at frame end).
    void RunPendingSync();
    bool IsOpen() const { return db != nullptr; }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Values = std::unordered_map<std::string, int, KeyHash, std::equal_to<>>;

    int Open(const std::string& path);  // an SQLite result code
    void Close();
    bool Healthy();
    void StartOver(const std::string& path, const std::string& why);
    bool LoadValues() const;
    int64_t DataVersion() const;
    void Refresh() const;
    void SyncRound();
    void Committed();  // asks for a sync when one is due

    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* setStmt = nullptr;
    sqlite3_stmt* delStmt = nullptr;
    sqlite3_stmt* versionStmt = nullptr;
    mutable int64_t dataVersion = -1;
    mutable Values values;
    std::function<void()> afterSync;
    int commitsSinceSync = 0;
    sqlite3* syncDb = nullptr;         // the syncing thread's own connection
    std::atomic<bool> closing{false};  // the last round closes syncDb
    std::shared_ptr<SettingsSync> sync;
};

// The game's stored settings, in <data dir>/settings.db.
class PlayerPrefs {
public:
    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static SettingsSaved Save();
    // Called at the end of every frame: without threads, the sync asked
    // for runs here; with them, nothing happens.
    static void FrameEnd();
    // Runs after each durable sync of the store opened from then on.
    static void SetAfterSync(std::function<void()> afterSync);
    // Closes the store so that the next call opens it again (after the
    // data folder changed, or to read it as a new launch would).
    static void Close();
};

}  // namespace zv
