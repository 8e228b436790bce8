#pragma once
// Heap allocations counted across the program: a program that links
// allocation_count.cpp has its global operator new replaced by a counting one.

namespace zv::testing {

// How many times operator new has been called so far, from any thread.
long AllocationCount();

}  // namespace zv::testing
