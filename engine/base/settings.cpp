/*
 * Keeps settings in memory as a mirror of one SQLite table: a read reloads it if another
 * connection has committed, and a set writes the row before it changes the mirror. Two connections
 * share the file. The first commits without disk syncs on the caller's thread; the second
 * checkpoints in rounds run by the sync object, which makes those commits durable. Opening checks
 * the file and rebuilds a damaged one from its readable rows. The static calls at the end guard
 * one lazily opened store with a mutex; the store itself takes no lock.
 */
#include "engine/base/settings.h"

#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/base/data_file.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/sqlite_memory.h"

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

// A browser without threads has no thread to sync on: the frame's end does it.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kSyncThread = false;
#else
constexpr bool kSyncThread = true;
#endif

// Commits between two background syncs when nobody saves, so that the log
// of commits stays short.
constexpr int kCommitsPerSync = 64;

// Before any store opens: a commit then reuses SQLite's memory.
[[maybe_unused]] const bool sqliteMemoryPooled = UsePooledSqliteMemory();

SettingsStore::SettingsStore(const std::string& path, std::function<void()> afterSync)
    : path(path), afterSync(std::move(afterSync)) {
    // Made before the file is opened, since Close and Committed both use it and either can run
    // within this constructor.
    sync = std::make_shared<SettingsSync>([this] { SyncRound(); }, kSyncThread);
    std::error_code ec;
    // SQLite takes a zero-byte file for a new database, so Open would succeed and the loss of the
    // values would go unmentioned.
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0) {
        Debug::LogWarning("Stored settings " + path + " is empty; starting from defaults");
    }
    int rc = Open(path);
    if (rc == SQLITE_OK) {
        if (Healthy() && LoadValues()) return;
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
    // Open is tried only when the file was kept; otherwise db stays null and nothing is written
    // over the damaged file.
    if (aside.rfind("kept as ", 0) != 0 || Open(path) != SQLITE_OK) {
        Close();
        Debug::LogWarning("Stored settings " + path + " is damaged (" + why + ") and " + aside +
                          "; using defaults for this run");
        return;
    }
    values.clear();
    // Each new value is its own commit, so with a sync thread 130 of them ask for a sync after the
    // 64th and the 128th.
    for (const auto& [key, value] : carried) SetInt(key, int(value));
    Debug::LogWarning("Stored settings " + path + " is damaged (" + why + "); " + aside + ", " +
                      std::to_string(carried.size()) + " readable values carried over to a new store");
}

bool SettingsStore::Healthy() {
    sqlite3_stmt* check = nullptr;
    // quick_check(1) stops at the first problem and gives the single row "ok" when it finds none;
    // failing to prepare or step counts as unhealthy too.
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
    // WAL: each commit survives a crashed process once it is written, with
    // no disk sync. This connection never syncs nor checkpoints (a
    // checkpoint syncs): the syncing connection does, with full syncs, the
    // log before the database and the database before the log is reused, so
    // a power cut can only lose commits made since the last sync. Being
    // open until this one has closed, it is also the one that checkpoints at
    // the close.
    bool ok = Exec(db, "PRAGMA synchronous=OFF;") && Exec(db, "PRAGMA journal_mode=WAL;") &&
              Exec(db, "PRAGMA wal_autocheckpoint=0;") &&
              Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL);") &&
              sqlite3_open_v2(path.c_str(), &syncDb, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              Exec(syncDb, "PRAGMA journal_mode=WAL;") && Exec(syncDb, "PRAGMA synchronous=FULL;") &&
              sqlite3_prepare_v2(db,
                                 "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                                 -1, &setStmt, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1;", -1, &delStmt, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "PRAGMA data_version;", -1, &versionStmt, nullptr) == SQLITE_OK;
    if (ok) return SQLITE_OK;
    // Taken before Close destroys the connection. A failure on syncDb alone can leave this code at
    // SQLITE_OK, so SQLITE_ERROR is returned instead and the caller does not take it for success.
    int rc = sqlite3_errcode(db);
    Close();
    return rc == SQLITE_OK ? SQLITE_ERROR : rc;
}

bool SettingsStore::LoadValues() const {
    // Read before the rows: if another instance commits in between, the remembered version is
    // already out of date and the next Refresh loads again. The other order could miss that
    // commit.
    dataVersion = DataVersion();
    values.clear();
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs;", -1, &all, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        if (key) values.insert_or_assign(key, int(sqlite3_column_int64(all, 1)));
    }
    sqlite3_finalize(all);
    // Only SQLITE_DONE means that the whole table was read; damage met midway makes the
    // constructor start over.
    return rc == SQLITE_DONE;
}

// Closes the game's connection first: the syncing one, still open, is then
// the last and checkpoints at its close, off this thread.
void SettingsStore::Close() {
    // Statements go before their connection, as sqlite3_close refuses one that still has
    // unfinalized statements.
    sqlite3_finalize(setStmt);
    sqlite3_finalize(delStmt);
    sqlite3_finalize(versionStmt);
    setStmt = delStmt = versionStmt = nullptr;
    dataVersion = -1;
    if (db) sqlite3_close(db);
    db = nullptr;
    if (syncDb) {
        // Set before the request, so the round that answers this ticket sees it. Wait returns once
        // syncDb is closed and null, and the flag is then cleared for a later Open on this object.
        closing = true;
        sync->Wait(sync->Request());
        closing = false;
    }
    values.clear();
}

SettingsStore::~SettingsStore() {
    // Close goes first so that its last round can use the worker. Stop then ends the worker,
    // because a SettingsSaved may keep sync alive after this object, which the round's lambda
    // points to.
    Close();
    sync->Stop();
}

void SettingsStore::SyncRound() {
    // A round under way when closing is set may already have closed the connection, leaving the
    // next one nothing to do.
    if (!syncDb) return;
    Exec(syncDb, "PRAGMA wal_checkpoint(PASSIVE);");
    if (afterSync) afterSync();
    if (closing) {
        sqlite3_close(syncDb);
        syncDb = nullptr;
    }
}

void SettingsStore::RunPendingSync() { sync->RunPending(); }

void SettingsStore::Committed() {
    // With a thread, 63 commits only count and the 64th asks for a round. Without one every commit
    // asks, which merely raises a number, and the frame's end runs one round for all of them.
    if (!kSyncThread || ++commitsSinceSync >= kCommitsPerSync) {
        commitsSinceSync = 0;
        sync->Request();
    }
}

// Another instance of the game on the same folder may have written since:
// SQLite counts the commits of other connections, and only then are the
// values read again.
int64_t SettingsStore::DataVersion() const {
    if (!versionStmt) return -1;
    const int64_t version = sqlite3_step(versionStmt) == SQLITE_ROW ? sqlite3_column_int64(versionStmt, 0) : -1;
    sqlite3_reset(versionStmt);
    return version;
}

void SettingsStore::Refresh() const {
    // SQLite's data_version does not change for commits made on the same connection, so the game's
    // own sets cause no reload.
    if (db && DataVersion() != dataVersion) LoadValues();
}

bool SettingsStore::HasKey(std::string_view key) const {
    Refresh();
    return values.find(key) != values.end();
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    Refresh();
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    // With no open store a set is dropped rather than held in memory, so reads keep giving their
    // defaults.
    if (!db) return;
    Refresh();
    auto it = values.find(key);
    if (it != values.end() && it->second == value) return;
    sqlite3_reset(setStmt);
    // SQLITE_STATIC makes SQLite use the key's bytes in place, so they must outlive the step; the
    // bindings are cleared before returning to drop the pointer.
    sqlite3_bind_text(setStmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(setStmt, 2, value);
    int rc = sqlite3_step(setStmt);
    // Copied before the reset, because a later SQLite call may overwrite the connection's message.
    std::string why = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
    sqlite3_reset(setStmt);
    sqlite3_clear_bindings(setStmt);
    if (rc != SQLITE_DONE) {
        Debug::LogWarning("Stored setting '" + std::string(key) + "' could not be written: " + why);
        return;
    }
    // Reached only after the commit, so a failed write leaves memory and file agreeing on the old
    // value.
    if (it == values.end()) {
        values.emplace(key, value);
    } else {
        it->second = value;
    }
    Committed();
}

void SettingsStore::DeleteKey(std::string_view key) {
    if (!db) return;
    Refresh();
    auto it = values.find(key);
    if (it == values.end()) return;
    sqlite3_reset(delStmt);
    sqlite3_bind_text(delStmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
    const bool ok = sqlite3_step(delStmt) == SQLITE_DONE;
    sqlite3_reset(delStmt);
    sqlite3_clear_bindings(delStmt);
    if (!ok) return;
    values.erase(it);
    Committed();
}

void SettingsStore::DeleteAll() {
    if (!db || !Exec(db, "DELETE FROM prefs;")) return;
    values.clear();
    Committed();
}

SettingsSaved SettingsStore::Save() {
    // A default SettingsSaved counts as done, so waiting on a store that never opened returns at
    // once.
    if (!db) return {};
    commitsSinceSync = 0;
    return SettingsSaved(sync, sync->Request());
}

namespace {
// Held through whole calls, Close's wait for the last round included, so a function given to
// SetAfterSync must not call PlayerPrefs.
std::mutex prefsMutex;
std::unique_ptr<SettingsStore> store;
std::function<void()> storeAfterSync;

SettingsStore& Store() {
    if (!store) store = std::make_unique<SettingsStore>(Paths::Data("settings.db"), storeAfterSync);
    return *store;
}
}  // namespace

bool PlayerPrefs::HasKey(std::string_view key) {
    std::lock_guard lock(prefsMutex);
    return Store().HasKey(key);
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(prefsMutex);
    return Store().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    std::lock_guard lock(prefsMutex);
    Store().SetInt(key, value);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(prefsMutex);
    Store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(prefsMutex);
    Store().DeleteAll();
}
SettingsSaved PlayerPrefs::Save() {
    std::lock_guard lock(prefsMutex);
    return Store().Save();
}
void PlayerPrefs::FrameEnd() {
    if (kSyncThread) return;
    std::lock_guard lock(prefsMutex);
    if (store) store->RunPendingSync();
}
void PlayerPrefs::SetAfterSync(std::function<void()> afterSync) {
    std::lock_guard lock(prefsMutex);
    storeAfterSync = std::move(afterSync);
}
void PlayerPrefs::Close() {
    std::lock_guard lock(prefsMutex);
    store.reset();
}

}  // namespace zv
