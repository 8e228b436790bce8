/*
 * Keeps integer preferences by text key in a small SQLite database. A SettingsStore owns one
 * connection and three prepared statements that its calls reuse, so a read, write or delete is a
 * reset, a bind and a step. Without an open database it still answers: reads give the default and
 * writes do nothing. The PlayerPrefs functions share one store, opened on first use, and hold one
 * mutex for the whole of each call.
 */
#include "engine/core/settings.h"

#include <sqlite3.h>

#include <filesystem>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace zv {

namespace {

// Reports success only; SQLite allocates the error text, so it is released here.
bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    return rc == SQLITE_OK;
}

}  // namespace

SettingsStore::SettingsStore(const std::string& path) {
    if (Open(path)) return;
    std::error_code ec;
    // A file that exists but fails to open is moved out of the way, so the second attempt can
    // create an empty database at the same path.
    if (std::filesystem::exists(path, ec)) {
        std::string aside = path + ".damaged";
        Debug::LogWarning("Stored settings " + path + " could not be read; kept as " + aside +
                          " and starting from defaults");
        std::filesystem::rename(path, aside, ec);
        // These side files belong to the database just moved; left behind, they would sit beside a
        // new one they do not match.
        std::filesystem::remove(path + "-wal", ec);
        std::filesystem::remove(path + "-shm", ec);
        if (Open(path)) return;
    }
    Debug::LogWarning("Stored settings " + path + " could not be opened; using defaults for this run");
}

bool SettingsStore::Open(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails, and it still has to be
        // closed.
        if (db) sqlite3_close(db);
        db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db, 2000);
    // WAL with NORMAL: each commit survives a crashed process; Save()
    // checkpoints with a full sync for power loss.
    bool ok = Exec(db, "PRAGMA journal_mode=WAL;") && Exec(db, "PRAGMA synchronous=NORMAL;") &&
              Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL);") &&
              sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1;", -1, &getStmt, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                                 -1, &setStmt, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1;", -1, &delStmt, nullptr) == SQLITE_OK;
    // The chain above stops at its first failure, so some statements may be unset; finalizing null
    // does nothing. Statements go before the connection, which sqlite3_close refuses to close
    // while any remain. Clearing the pointers keeps the destructor from finalizing them again.
    if (!ok) {
        sqlite3_finalize(getStmt);
        sqlite3_finalize(setStmt);
        sqlite3_finalize(delStmt);
        getStmt = setStmt = delStmt = nullptr;
        sqlite3_close(db);
        db = nullptr;
    }
    return ok;
}

SettingsStore::~SettingsStore() {
    sqlite3_finalize(getStmt);
    sqlite3_finalize(setStmt);
    sqlite3_finalize(delStmt);
    if (db) sqlite3_close(db);
}

bool SettingsStore::HasKey(const std::string& key) const {
    if (!db) return false;
    // A statement that has been stepped must be reset before it accepts new bindings.
    sqlite3_reset(getStmt);
    sqlite3_bind_text(getStmt, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(getStmt) == SQLITE_ROW;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    if (!db) return defaultValue;
    sqlite3_reset(getStmt);
    sqlite3_bind_text(getStmt, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    // No row means the key is absent; a stored 0 does give a row, so it is returned instead of the
    // default.
    if (sqlite3_step(getStmt) != SQLITE_ROW) return defaultValue;
    return int(sqlite3_column_int64(getStmt, 0));
}

void SettingsStore::SetInt(const std::string& key, int value) {
    if (!db) return;
    sqlite3_reset(setStmt);
    sqlite3_bind_text(setStmt, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(setStmt, 2, value);
    if (sqlite3_step(setStmt) != SQLITE_DONE) {
        Debug::LogWarning(std::string("Stored setting '") + key + "' could not be written: " + sqlite3_errmsg(db));
    }
}

void SettingsStore::DeleteKey(const std::string& key) {
    if (!db) return;
    sqlite3_reset(delStmt);
    sqlite3_bind_text(delStmt, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(delStmt);
}

void SettingsStore::DeleteAll() {
    if (db) Exec(db, "DELETE FROM prefs;");
}

void SettingsStore::Save() {
    if (!db) return;
    Exec(db, "PRAGMA synchronous=FULL;");
    Exec(db, "PRAGMA wal_checkpoint(FULL);");
    Exec(db, "PRAGMA synchronous=NORMAL;");
}

namespace {
std::mutex prefsMutex;
std::unique_ptr<SettingsStore> store;

// The caller must hold prefsMutex, since neither the check nor the creation locks.
SettingsStore& Store() {
    if (!store) store = std::make_unique<SettingsStore>(Paths::Data("settings.db"));
    return *store;
}
}  // namespace

bool PlayerPrefs::HasKey(const std::string& key) {
    std::lock_guard lock(prefsMutex);
    return Store().HasKey(key);
}
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(prefsMutex);
    return Store().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    std::lock_guard lock(prefsMutex);
    Store().SetInt(key, value);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(prefsMutex);
    Store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(prefsMutex);
    Store().DeleteAll();
}
void PlayerPrefs::Save() {
    std::lock_guard lock(prefsMutex);
    Store().Save();
}
// Destroying the store closes its connection; a later PlayerPrefs call opens a new one through
// Store().
void PlayerPrefs::Close() {
    std::lock_guard lock(prefsMutex);
    store.reset();
}

}  // namespace zv
