#include "engine/base/settings.h"

#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/base/data_file.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"

namespace zv {

namespace {

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    return rc == SQLITE_OK;
}

}  // namespace

// Every row that can still be read from a damaged store, in table order
// until the damage stops the scan.
static std::vector<std::pair<std::string, int64_t>> ReadableValues(const std::string& path) {
    std::vector<std::pair<std::string, int64_t>> values;
    sqlite3* old = nullptr;
    if (sqlite3_open_v2(path.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(old, "SELECT key, value FROM prefs;", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                if (key) values.emplace_back(key, sqlite3_column_int64(stmt, 1));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(old);
    return values;
}

SettingsStore::SettingsStore(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0) {
        Debug::LogWarning("Stored settings " + path + " is empty; starting from defaults");
    }
    int rc = Open(path);
    if (rc == SQLITE_OK) {
        if (Healthy()) return;
        Close();
        StartOver(path, "integrity check failed");
        return;
    }
    if (DataFile::IsDatabaseDamage(rc) || DataFile::IsNotAFile(path)) {
        StartOver(path, sqlite3_errstr(rc));
        return;
    }
    Debug::LogWarning("Stored settings " + path + " could not be opened (" + sqlite3_errstr(rc) +
                      "); using defaults for this run");
}

void SettingsStore::StartOver(const std::string& path, const std::string& why) {
    auto carried = DataFile::IsNotAFile(path) ? decltype(ReadableValues(path)){} : ReadableValues(path);
    std::string aside = DataFile::SetAsideText(path);
    if (aside.rfind("kept as ", 0) != 0 || Open(path) != SQLITE_OK) {
        Close();
        Debug::LogWarning("Stored settings " + path + " is damaged (" + why + ") and " + aside +
                          "; using defaults for this run");
        return;
    }
    for (const auto& [key, value] : carried) SetInt(key, int(value));
    Debug::LogWarning("Stored settings " + path + " is damaged (" + why + "); " + aside + ", " +
                      std::to_string(carried.size()) + " readable values carried over to a new store");
}

bool SettingsStore::Healthy() {
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check(1);", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    return ok;
}

int SettingsStore::Open(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (int rc = sqlite3_open(path.c_str(), &db); rc != SQLITE_OK) {
        if (db) sqlite3_close(db);
        db = nullptr;
        return rc;
    }
    sqlite3_busy_timeout(db, 2000);
    // WAL with NORMAL: each commit survives a crashed process; Save()
    // checkpoints with a full sync for power loss.
    bool ok = Exec(db, "PRAGMA journal_mode=WAL;") && Exec(db, "PRAGMA synchronous=NORMAL;") &&
              Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL);") &&
              sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1;", -1, &getStmt, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db,
                                 "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                                 -1, &setStmt, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1;", -1, &delStmt, nullptr) == SQLITE_OK;
    if (ok) return SQLITE_OK;
    int rc = sqlite3_errcode(db);
    Close();
    return rc == SQLITE_OK ? SQLITE_ERROR : rc;
}

void SettingsStore::Close() {
    sqlite3_finalize(getStmt);
    sqlite3_finalize(setStmt);
    sqlite3_finalize(delStmt);
    getStmt = setStmt = delStmt = nullptr;
    if (db) sqlite3_close(db);
    db = nullptr;
}

SettingsStore::~SettingsStore() { Close(); }

bool SettingsStore::HasKey(const std::string& key) const {
    if (!db) return false;
    sqlite3_bind_text(getStmt, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    bool found = sqlite3_step(getStmt) == SQLITE_ROW;
    // A statement left stepping holds a read snapshot, and this connection's
    // next write would fail as "database is locked" once another writes.
    sqlite3_reset(getStmt);
    return found;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    if (!db) return defaultValue;
    sqlite3_bind_text(getStmt, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    int value = sqlite3_step(getStmt) == SQLITE_ROW ? int(sqlite3_column_int64(getStmt, 0)) : defaultValue;
    sqlite3_reset(getStmt);
    return value;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    if (!db) return;
    sqlite3_reset(setStmt);
    sqlite3_bind_text(setStmt, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(setStmt, 2, value);
    int rc = sqlite3_step(setStmt);
    std::string why = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
    sqlite3_reset(setStmt);
    if (rc != SQLITE_DONE) {
        Debug::LogWarning(std::string("Stored setting '") + key + "' could not be written: " + why);
    }
}

void SettingsStore::DeleteKey(const std::string& key) {
    if (!db) return;
    sqlite3_reset(delStmt);
    sqlite3_bind_text(delStmt, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(delStmt);
    sqlite3_reset(delStmt);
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
void PlayerPrefs::Close() {
    std::lock_guard lock(prefsMutex);
    store.reset();
}

}  // namespace zv
