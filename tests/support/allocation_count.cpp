/*
 * Replaces the global operator new and delete with versions over malloc and free that count
 * allocations and can keep call stacks. Operator new goes through Allocate, which raises the
 * atomic count and passes the size to Record; that stores a stack only while tracing is on and
 * only for the thread that started the trace. The trace's other fields are therefore plain
 * variables. The report turns the stored frames into text afterwards.
 */
#include "tests/support/allocation_count.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

constexpr int kTraceDepth = 24;
constexpr int kTraceStacks = 8;
struct TracedStack {
    void* frames[kTraceDepth];
    int depth = 0;
    std::size_t size = 0;
};
std::atomic<bool> tracing{false};
pthread_t tracer;
TracedStack traced[kTraceStacks];
int tracedCount = 0;
long tracedTotal = 0;
thread_local bool recording = false;

void Record(std::size_t size) {
    if (!tracing.load(std::memory_order_relaxed) || !pthread_equal(pthread_self(), tracer) || recording) return;
    recording = true;  // backtrace may allocate the first time it runs
    ++tracedTotal;
    // Past eight stacks only the total grows: 20 allocations report 20 traced and list 8.
    if (tracedCount < kTraceStacks) {
        TracedStack& s = traced[tracedCount++];
        s.depth = backtrace(s.frames, kTraceDepth);
        s.size = size;
    }
    recording = false;
}

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Record(size);
    // malloc(0) may return null, which operator new would take for exhausted memory and throw.
    return std::malloc(size ? size : 1);
}

// "binary(mangled+0x1f) [0x...]" with the name demangled.
std::string Readable(const char* symbol) {
    std::string line = symbol;
    const size_t open = line.find('('), plus = line.find('+', open);
    // Also leaves "binary(+0x1f)" as it is, where there is no name to demangle.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return line;
    const std::string mangled = line.substr(open + 1, plus - open - 1);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status == 0 && name) line.replace(open + 1, plus - open - 1, name);
    std::free(name);
    return line;
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zv::testing {

long AllocationCount() { return allocations.load(std::memory_order_relaxed); }

void StartAllocationTrace() {
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside a traced allocation
    tracer = pthread_self();
    tracedCount = 0;
    tracedTotal = 0;
    tracing.store(true, std::memory_order_relaxed);
}

void StopAllocationTrace() { tracing.store(false, std::memory_order_relaxed); }

// Call it after StopAllocationTrace: building the text allocates, and would itself be traced on
// the same thread.
std::string AllocationTraceReport() {
    std::string out = std::to_string(tracedTotal) + " allocations traced";
    for (int i = 0; i < tracedCount; ++i) {
        const TracedStack& s = traced[i];
        out += "\n#" + std::to_string(i + 1) + ", " + std::to_string(s.size) + " bytes:";
        // One malloc block holds the whole array, so a single free releases it; on null the loop
        // is skipped.
        char** symbols = backtrace_symbols(s.frames, s.depth);
        // The first two frames are the counting allocator itself.
        for (int f = 2; symbols && f < s.depth; ++f) out += "\n    " + Readable(symbols[f]);
        std::free(symbols);
    }
    return out;
}

}  // namespace zv::testing
