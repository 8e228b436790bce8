/*
 * Counts heap allocations for the whole program and for each thread, and on request keeps call
 * stacks of one thread's allocations. Every counted allocation goes through Count, reached either
 * from the replaced C entry points or from the sanitizer's hook, and Count hands the size to
 * Record, which does nothing unless a trace is on. A trace is used in order: start it, run the
 * code in question on the same thread, stop it, then ask for the report.
 */
#include "tests/support/allocation_count.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZOLVEY_SANITIZER_ALLOCATOR 1
// The sanitizer runtime's (its header is not installed with GCC).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

std::atomic<long> allocations{0};

// Fixed sizes, so that keeping a stack needs no allocation of its own.
constexpr int kTraceDepth = 24;
constexpr int kTraceStacks = 8;
struct TracedStack {
    void* frames[kTraceDepth];
    int depth = 0;
    std::size_t size = 0;
};
std::atomic<bool> tracing{false};
// Set by StartAllocationTrace; Record lets only this thread write the stacks and trace counters,
// which is why they are not atomic.
pthread_t tracer;
TracedStack traced[kTraceStacks];
int tracedCount = 0;
long tracedTotal = 0;
thread_local bool recording = false;
thread_local long threadAllocations = 0;

// Keeps the stack of one allocation. If backtrace itself allocates, that call comes back through
// Count to here and returns at once because recording is set; without the flag it could recurse
// without end. Such a nested allocation is still counted, but not traced. The total keeps growing
// once the stacks are full: after 10 allocations it says 10, with 8 stacks kept.
void Record(std::size_t size) {
    if (!tracing.load(std::memory_order_relaxed) || !pthread_equal(pthread_self(), tracer) || recording) return;
    recording = true;  // backtrace may allocate the first time it runs
    ++tracedTotal;
    if (tracedCount < kTraceStacks) {
        TracedStack& s = traced[tracedCount++];
        s.depth = backtrace(s.frames, kTraceDepth);
        s.size = size;
    }
    recording = false;
}

void Count(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
    Record(size);
}

// "binary(mangled+0x1f) [0x...]" with the name demangled.
std::string Readable(const char* symbol) {
    std::string line = symbol;
    // For "app(_Z3foov+0x1f)", open is 3 and plus is 11, so the seven characters between them are
    // demangled and the line becomes "app(foo()+0x1f)". A line without a parenthesis, or with
    // nothing before the plus, is returned as it came.
    const size_t open = line.find('('), plus = line.find('+', open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return line;
    const std::string mangled = line.substr(open + 1, plus - open - 1);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    // A plain C name such as "main" does not demangle, and the line then keeps it; name is null in
    // that case, which free accepts.
    if (status == 0 && name) line.replace(open + 1, plus - open - 1, name);
    std::free(name);
    return line;
}

}  // namespace

#ifdef ZOLVEY_SANITIZER_ALLOCATOR
// The sanitizer owns malloc: it calls these on every allocation.
namespace {
void OnAllocate(const volatile void*, std::size_t size) { Count(size); }
void OnFree(const volatile void*) {}
// The constant exists for its initializer, which installs the hooks during static initialization,
// before main.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree);
}  // namespace
#else
// Every entry point of the C allocator, which operator new, Bullet, SQLite,
// SDL and the drivers all reach, counted and passed on to the C library's.
extern "C" {
// The names glibc exports for its own allocator. Calling malloc from the malloc below would only
// call itself again.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) noexcept {
    Count(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    // The product serves only as the size a trace reports; the C library gets both factors and
    // does its own overflow check.
    Count(n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    Count(size);
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Count(size);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Count(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    // Errors come back as the return value, not through errno. An alignment of 24 is a multiple of
    // 8 but 24 & 23 is 16, so it is refused, and a refused call is not counted.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count(size);
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    Count(size);
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept {
    Count(size);
    return __libc_pvalloc(size);
}
void free(void* p) noexcept { __libc_free(p); }
}
#endif

namespace zv::testing {

long AllocationCount() { return allocations.load(std::memory_order_relaxed); }

long ThisThreadAllocationCount() { return threadAllocations; }

void StartAllocationTrace() {
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside a traced allocation
    tracer = pthread_self();
    tracedCount = 0;
    tracedTotal = 0;
    // Switched on last, so that this thread's next allocation finds the counters already cleared.
    tracing.store(true, std::memory_order_relaxed);
}

void StopAllocationTrace() { tracing.store(false, std::memory_order_relaxed); }

// Stop the trace first: building this text allocates, and with the trace still on those
// allocations would be added to the list being read.
std::string AllocationTraceReport() {
    std::string out = std::to_string(tracedTotal) + " allocations traced";
    for (int i = 0; i < tracedCount; ++i) {
        const TracedStack& s = traced[i];
        out += "\n#" + std::to_string(i + 1) + ", " + std::to_string(s.size) + " bytes:";
        // One malloc'd block holds the array and its strings, so a single free releases it; it is
        // null on failure, and then only the size line is printed.
        char** symbols = backtrace_symbols(s.frames, s.depth);
        // The first two frames are the counting allocator itself.
        for (int f = 2; symbols && f < s.depth; ++f) out += "\n    " + Readable(symbols[f]);
        std::free(symbols);
    }
    return out;
}

}  // namespace zv::testing
