#pragma once
// SQLite's memory, kept for reuse: blocks it frees go to lists by size and
// serve its next requests, so that once its working set has been reached a
// commit or a checkpoint no longer calls the C allocator (this system's
// SQLite is built without per-connection slots of its own). Must run before
// SQLite is first used; later it changes nothing.

namespace zv {

// True when the pool is in place (installed now or before).
bool UsePooledSqliteMemory();

}  // namespace zv
