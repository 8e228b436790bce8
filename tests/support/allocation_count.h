#pragma once
// Heap allocations counted across the program: a program that links
// allocation_count.cpp has its global operator new replaced by a counting
// one. Bullet's blocks count too: the engine's free lists for them take
// fresh blocks from operator new.

#include <string>

namespace zv::testing {

// How many times operator new has been called so far, from any thread.
long AllocationCount();

// While a trace is on, the call stacks of the calling thread's allocations
// are kept (the first few); the report lists them, innermost call first.
// Names show when the program exports its symbols (ENABLE_EXPORTS).
void StartAllocationTrace();
void StopAllocationTrace();
std::string AllocationTraceReport();

}  // namespace zv::testing
