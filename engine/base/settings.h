#pragma once
// Stored settings: integer values under text keys, kept in SQLite in the
// user data folder. Every set is committed at once (it survives a crash of
// the process); Save() also makes it durable against a power cut. A missing
// or damaged file gives a warning and defaults, never a crash.

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace zv {

class SettingsStore {
public:
    // Opens (or creates) the store at path and checks its integrity. A
    // damaged file is set aside under a name of its own with a warning, a
    // fresh store is started and the values still readable are carried
    // over. A store that cannot be opened for another reason (a lock, a
    // folder that cannot be written) is left alone: defaults for this run.
    explicit SettingsStore(const std::string& path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    void Save();
    bool IsOpen() const { return db != nullptr; }

private:
    int Open(const std::string& path);  // an SQLite result code
    void Close();
    bool Healthy();
    void StartOver(const std::string& path, const std::string& why);
    sqlite3* db = nullptr;
    sqlite3_stmt* getStmt = nullptr;
    sqlite3_stmt* setStmt = nullptr;
    sqlite3_stmt* delStmt = nullptr;
};

// The game's stored settings, in <data dir>/settings.db.
class PlayerPrefs {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
    // Closes the store so that the next call opens it again (after the
    // data folder changed, or to read it as a new launch would).
    static void Close();
};

}  // namespace zv
