/*
 * Replaces SQLite's allocator with one free list per size class, so blocks it frees are handed out
 * again. A header before each block records its class and usable size, which lets free, size and
 * resize work from the pointer alone. Pooled blocks are kept for the life of the process; the
 * mutex guards the lists, and larger blocks bypass them.
 */
#include "engine/base/sqlite_memory.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zv {

namespace {

// Size classes of powers of two from 16 bytes to 64 KiB; larger blocks (a
// big page cache's chunks) go straight to the C allocator.
constexpr int kClasses = 13;
constexpr size_t kSmallest = 16;
constexpr size_t kHeader = 16;  // keeps the block 16-byte aligned
constexpr int kDirect = kClasses;

struct Header {
    int32_t sizeClass;
    int32_t unused;
    int64_t size;  // usable bytes
};
static_assert(sizeof(Header) == kHeader);

// The link lies in the freed block's own bytes, after the header, which stays valid for the next
// use.
struct FreeBlock {
    FreeBlock* next;
};

std::mutex poolMutex;
FreeBlock* freeLists[kClasses] = {};

int ClassOf(size_t n) {
    size_t size = kSmallest;
    // 100 bytes passes 16, 32 and 64 and takes class 3, of 128 bytes; 65537 passes all 13 and goes
    // direct.
    for (int c = 0; c < kClasses; ++c, size <<= 1) {
        if (n <= size) return c;
    }
    return kDirect;
}

size_t ClassSize(int c) { return kSmallest << c; }

Header* HeaderOf(void* p) { return reinterpret_cast<Header*>(static_cast<char*>(p) - kHeader); }

void* PoolMalloc(int n) {
    if (n <= 0) return nullptr;
    const int c = ClassOf(size_t(n));
    if (c != kDirect) {
        std::lock_guard lock(poolMutex);
        if (FreeBlock* b = freeLists[c]) {
            freeLists[c] = b->next;
            return b;
        }
    }
    const size_t usable = c == kDirect ? size_t(n) : ClassSize(c);
    auto* h = static_cast<Header*>(std::malloc(kHeader + usable));
    if (!h) return nullptr;
    h->sizeClass = c;
    h->size = int64_t(usable);
    return reinterpret_cast<char*>(h) + kHeader;
}

void PoolFree(void* p) {
    if (!p) return;
    Header* h = HeaderOf(p);
    if (h->sizeClass == kDirect) {
        std::free(h);
        return;
    }
    std::lock_guard lock(poolMutex);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeLists[h->sizeClass];
    freeLists[h->sizeClass] = b;
}

int PoolSize(void* p) { return p ? int(HeaderOf(p)->size) : 0; }

void* PoolRealloc(void* p, int n) {
    if (!p) return PoolMalloc(n);
    if (n <= 0) {
        PoolFree(p);
        return nullptr;
    }
    // A pooled block stays put while the new size fits its class: 100 to 120 bytes remains in 128.
    // A direct block moves even to shrink, which gives memory back.
    if (size_t(n) <= size_t(HeaderOf(p)->size) && HeaderOf(p)->sizeClass != kDirect) return p;
    void* grown = PoolMalloc(n);
    if (!grown) return nullptr;
    std::memcpy(grown, p, size_t(PoolSize(p)) < size_t(n) ? size_t(PoolSize(p)) : size_t(n));
    PoolFree(p);
    return grown;
}

int PoolRoundup(int n) {
    const int c = ClassOf(size_t(n));
    return c == kDirect ? (n + 7) & ~7 : int(ClassSize(c));
}

int PoolInit(void*) { return SQLITE_OK; }
void PoolShutdown(void*) {}

}  // namespace

bool UsePooledSqliteMemory() {
    // SQLite accepts this setting only before it is initialized; the static keeps the first answer
    // for later calls.
    static const bool ok = [] {
        static const sqlite3_mem_methods methods{PoolMalloc,  PoolFree, PoolRealloc,  PoolSize,
                                                 PoolRoundup, PoolInit, PoolShutdown, nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    return ok;
}

}  // namespace zv
