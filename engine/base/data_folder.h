#pragma once
// How the data folder's durable queues (SQLite) keep their journal.
//
// The desktop uses WAL: a reader (`zolvey analytics`) never waits for the
// game's writes, and each commit is one append. In the browser the folder is
// an in-memory file system copied to IndexedDB whole file by whole file after
// each change (data_folder.js): a queue's log would grow to megabytes
// between checkpoints and be copied again after every commit, so the queues
// there use a rollback journal, which leaves only the database file to copy
// and no companion files between transactions. (WAL itself works there, in
// one process; the settings store keeps it, checkpointing after every
// commit in the browser, so its log stays a few pages long.)

namespace zv {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kJournalModePragma = "PRAGMA journal_mode=DELETE;";
#else
inline constexpr const char* kJournalModePragma = "PRAGMA journal_mode=WAL;";
#endif

}  // namespace zv
