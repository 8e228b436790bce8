#pragma once
// Heap allocations counted across the program: a program that links
// allocation_count.cpp has the C allocator's entry points (malloc, calloc,
// realloc, the aligned ones) replaced by counting ones, which operator new,
// Bullet, SQLite, SDL and the drivers all reach; under a sanitizer, which
// owns malloc, its allocation hook counts instead.

#include <string>

namespace zv::testing {

// How many allocations have been made so far, from any thread.
long AllocationCount();

// How many the calling thread has made so far. A frame's checks count
// these: the settings store's sync thread and the network workers allocate
// on their own schedule, and counting them would charge a frame for work it
// neither did nor waited on.
long ThisThreadAllocationCount();

// While a trace is on, the call stacks of the calling thread's allocations
// are kept (the first few); the report lists them, innermost call first.
// Names show when the program exports its symbols (ENABLE_EXPORTS).
void StartAllocationTrace();
void StopAllocationTrace();
std::string AllocationTraceReport();

}  // namespace zv::testing
