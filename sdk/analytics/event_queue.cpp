/*
 * Stores events, user properties and small key-value entries in three SQLite tables. The
 * constructor runs Open and then Prepare; in read-write mode a damaged file is moved aside and the
 * pair runs again, and if the file still cannot be used an in-memory database takes its place. The
 * operations on the tables take the mutex, give an empty or zero result when there is no database,
 * and log a warning when a write fails. Prepare counts the stored events once, and later changes
 * to that count follow a commit, so Push can recognize a full queue without a query.
 */
#include "sdk/analytics/event_queue.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "engine/base/data_file.h"
#include "engine/base/data_folder.h"
#include "engine/base/log.h"

namespace zv {

namespace {

// AUTOINCREMENT keeps SQLite from handing out an id again after its row is deleted, so ids go on
// increasing even when every event has been removed.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  name TEXT NOT NULL,"
    "  params TEXT NOT NULL,"
    "  timestamp_us INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS user_properties(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// A prepared statement that finalizes itself.
class Statement {
public:
    // If the SQL cannot be prepared, stmt stays null. Binding then has no effect and Step reports
    // SQLITE_ERROR, so a chain of Bind and Step calls needs just the one check at its end.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return stmt != nullptr; }
    Statement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(stmt, index, value);
        return *this;
    }
    Statement& Bind(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the
        // call.
        sqlite3_bind_text(stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return stmt ? sqlite3_step(stmt) : SQLITE_ERROR; }
    // A statement that has been stepped must be reset before SQLite accepts new bindings; Remove
    // relies on this to reuse one statement for many ids.
    void Reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt, column); }
    // An SQL NULL becomes an empty string. The length comes from SQLite, so text with embedded
    // zero bytes is kept whole. Columns count from 0, while Bind indexes count from 1.
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return text ? std::string(text, size_t(sqlite3_column_bytes(stmt, column))) : std::string();
    }

private:
    sqlite3_stmt* stmt = nullptr;
};

}  // namespace

EventQueue::EventQueue(std::string pathIn, int64_t maxEventsIn, Mode mode)
    : path(std::move(pathIn)), maxEvents(std::max<int64_t>(1, maxEventsIn)) {
    if (Open(mode) && Prepare()) return;
    // A read-only queue has no fallback: db becomes null, which IsOpen reports, and openError
    // keeps the reason.
    if (mode == Mode::ReadOnly) {
        if (db) sqlite3_close(db);
        db = nullptr;
        return;
    }
    // Only damage or a path that is not a file justifies moving it. After a lock or a full disk
    // the stored events may still be usable in a later run.
    if (damaged || DataFile::IsNotAFile(path)) {
        MoveAside(openError);
        if (Open(mode) && Prepare()) return;
    }
    Warn("cannot be used (" + openError + "); events are kept in memory for this run");
    if (db) sqlite3_close(db);
    db = nullptr;
    sqlite3_open(":memory:", &db);
    Prepare();
}

EventQueue::~EventQueue() {
    if (db) sqlite3_close(db);
}

bool EventQueue::Open(Mode mode) {
    if (db) sqlite3_close(db);
    db = nullptr;
    int flags = SQLITE_OPEN_FULLMUTEX;
    if (mode == Mode::ReadOnly) {
        flags |= SQLITE_OPEN_READONLY;
        if (!std::filesystem::exists(path)) {
            openError = "no queue at " + path;
            return false;
        }
    } else {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        // The error is ignored because the open below fails with its own reason if the folder is
        // missing. The empty parent path of ":memory:" also ends here without harm.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    }
    damaged = false;
    // SQLite usually returns a handle even when opening fails, so the message can be read from it.
    // It stays in db and is closed by the next Open, by MoveAside or by the constructor.
    if (int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr); rc != SQLITE_OK) {
        openError = db ? sqlite3_errmsg(db) : "out of memory";
        damaged = DataFile::IsDatabaseDamage(rc);
        return false;
    }
    // A lock held by another connection is waited for up to two seconds before a call fails as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    return true;
}

// Sets the database up and checks that it is a readable queue.
bool EventQueue::Prepare() {
    // Setting the journal mode and creating tables need write access, so a read-only connection
    // goes straight to the count.
    bool writable = !sqlite3_db_readonly(db, "main");
    if (writable) {
        // WAL (data_folder.h) lets `zolvey analytics` read while the game
        // writes; NORMAL survives a crashed process.
        if (!Exec(kJournalModePragma) || !Exec("PRAGMA synchronous=NORMAL;") || !Exec(kSchema)) {
            return false;
        }
        // The check yields a row reading "ok" or a row describing the first problem, so any other
        // text means damage. When no row comes back, the error code decides whether the file is
        // damaged or, for example, merely locked.
        Statement check(db, "PRAGMA quick_check(1);");
        if (int rc = check.Step(); rc != SQLITE_ROW || check.Text(0) != "ok") {
            openError =
                rc == SQLITE_ROW || DataFile::IsDatabaseDamage(rc) ? "integrity check failed" : sqlite3_errmsg(db);
            damaged = rc == SQLITE_ROW || DataFile::IsDatabaseDamage(rc);
            return false;
        }
    }
    // This also proves that the events table can be read, which is the one check a read-only queue
    // gets.
    Statement counted(db, "SELECT COUNT(*) FROM events;");
    if (int rc = counted.Step(); rc != SQLITE_ROW) {
        openError = sqlite3_errmsg(db);
        damaged = DataFile::IsDatabaseDamage(rc);
        return false;
    }
    count = counted.Int(0);
    return true;
}

// The connection is closed before the file is moved, so that the next Open starts on a fresh
// handle. The constructor tries that Open even when the move failed.
void EventQueue::MoveAside(const std::string& why) {
    if (db) sqlite3_close(db);
    db = nullptr;
    std::string error;
    std::string aside = DataFile::SetAside(path, error);
    if (aside.empty()) {
        Warn("is damaged (" + why + ") but could not be set aside (" + error + ")");
    } else {
        Warn("is damaged (" + why + "); kept it as " + aside + " and started a new queue");
    }
}

// Leaves the reason in openError and sets damaged, from which the constructor chooses between a
// new file and the in-memory queue.
bool EventQueue::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    openError = message ? message : sqlite3_errmsg(db);
    damaged = DataFile::IsDatabaseDamage(sqlite3_errcode(db));
    sqlite3_free(message);
    return false;
}

void EventQueue::Warn(const std::string& what) const { Debug::LogWarning("Analytics queue " + path + " " + what); }

int64_t EventQueue::Push(const std::string& name, const std::string& paramsJson, int64_t timestampMicros) {
    std::lock_guard lock(mutex);
    if (!db) return 0;
    // Makes room for the new event. With a limit of 10000 and 10000 stored, one is dropped; if a
    // lowered limit finds 10050 stored, 51 go and the insert brings the queue to exactly 10000.
    int64_t dropped = count >= maxEvents ? count - maxEvents + 1 : 0;
    // IMMEDIATE takes the write lock now, so a busy database is noticed before anything changes.
    // The transaction ties the trim to the insert: if the insert fails, the old events come back.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Warn("could not store event " + name + ": " + sqlite3_errmsg(db));
        return 0;
    }
    bool ok = true;
    if (dropped > 0) {
        Statement trim(db, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?);");
        ok = trim.Bind(1, dropped).Step() == SQLITE_DONE;
    }
    Statement insert(db, "INSERT INTO events(name, params, timestamp_us) VALUES(?, ?, ?);");
    ok = ok && insert.Bind(1, name).Bind(2, paramsJson).Bind(3, timestampMicros).Step() == SQLITE_DONE;
    int64_t id = ok ? sqlite3_last_insert_rowid(db) : 0;
    if (!ok || sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The message is copied first because the ROLLBACK would replace it.
        std::string error = sqlite3_errmsg(db);
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        Warn("could not store event " + name + ": " + error);
        return 0;
    }
    // Adjusted after the commit, so a rolled-back push leaves the count matching the table.
    count += 1 - dropped;
    if (dropped > 0) {
        Warn("is full (" + std::to_string(maxEvents) + " events); dropped the oldest " + std::to_string(dropped));
    }
    return id;
}

std::vector<QueuedEvent> EventQueue::Oldest(size_t limit) const {
    std::lock_guard lock(mutex);
    std::vector<QueuedEvent> events;
    if (!db) return events;
    Statement select(db, "SELECT id, name, params, timestamp_us FROM events ORDER BY id LIMIT ?;");
    select.Bind(1, int64_t(limit));
    while (select.Step() == SQLITE_ROW) {
        events.push_back({select.Int(0), select.Text(1), select.Text(2), select.Int(3)});
    }
    return events;
}

// Removes all the ids or, on an error, none. An id that is no longer stored is not an error: Push
// may have trimmed that event while its batch was being uploaded.
bool EventQueue::Remove(const std::vector<int64_t>& ids) {
    std::lock_guard lock(mutex);
    if (!db) return false;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Warn("could not remove sent events: " + std::string(sqlite3_errmsg(db)));
        return false;
    }
    Statement remove(db, "DELETE FROM events WHERE id = ?;");
    int64_t removed = 0;
    bool ok = remove.Ok();
    for (int64_t id : ids) {
        if (!ok) break;
        ok = remove.Bind(1, id).Step() == SQLITE_DONE;
        // Counts the rows really deleted, not the ids given, so an event that was already trimmed
        // is not subtracted from count twice.
        removed += sqlite3_changes(db);
        remove.Reset();
    }
    if (!ok || sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string error = sqlite3_errmsg(db);
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        Warn("could not remove sent events: " + error);
        return false;
    }
    count -= removed;
    return true;
}

int64_t EventQueue::Count() const {
    std::lock_guard lock(mutex);
    return count;
}

// The name is the table's primary key, so setting it again replaces the value instead of adding a
// row.
void EventQueue::SetUserProperty(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex);
    if (!db) return;
    Statement upsert(db,
                     "INSERT INTO user_properties(name, value) VALUES(?, ?) "
                     "ON CONFLICT(name) DO UPDATE SET value = excluded.value;");
    if (upsert.Bind(1, name).Bind(2, value).Step() != SQLITE_DONE) {
        Warn("could not store user property " + name + ": " + sqlite3_errmsg(db));
    }
}

void EventQueue::RemoveUserProperty(const std::string& name) {
    std::lock_guard lock(mutex);
    if (!db) return;
    Statement remove(db, "DELETE FROM user_properties WHERE name = ?;");
    if (remove.Bind(1, name).Step() != SQLITE_DONE) {
        Warn("could not remove user property " + name + ": " + sqlite3_errmsg(db));
    }
}

std::map<std::string, std::string> EventQueue::UserProperties() const {
    std::lock_guard lock(mutex);
    std::map<std::string, std::string> properties;
    if (!db) return properties;
    Statement select(db, "SELECT name, value FROM user_properties ORDER BY name;");
    while (select.Step() == SQLITE_ROW) properties[select.Text(0)] = select.Text(1);
    return properties;
}

// A key that was not set and one stored with an empty value look the same to the caller.
std::string EventQueue::Meta(const std::string& key) const {
    std::lock_guard lock(mutex);
    if (!db) return "";
    Statement select(db, "SELECT value FROM meta WHERE key = ?;");
    return select.Bind(1, key).Step() == SQLITE_ROW ? select.Text(0) : "";
}

void EventQueue::SetMeta(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex);
    if (!db) return;
    Statement upsert(db,
                     "INSERT INTO meta(key, value) VALUES(?, ?) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value;");
    if (upsert.Bind(1, key).Bind(2, value).Step() != SQLITE_DONE) {
        Warn("could not store " + key + ": " + sqlite3_errmsg(db));
    }
}

}  // namespace zv
