#pragma once
// Checks of the engine's own invariants (what no input can break, only a
// fault in the code). In debug builds a broken one is reported with its
// place and stops the program at once, before the damage spreads; release
// builds do not evaluate the condition. Bad input is reported, never
// asserted.
//
//   ZV_ASSERT(count > 0, "a routine ended twice");

namespace zv {
[[noreturn]] void AssertionFailed(const char* condition, const char* what, const char* file, int line);
}  // namespace zv

#ifdef NDEBUG
#define ZV_ASSERT(condition, what) static_cast<void>(sizeof(!(condition)))
#else
#define ZV_ASSERT(condition, what) \
    ((condition) ? static_cast<void>(0) : ::zv::AssertionFailed(#condition, what, __FILE__, __LINE__))
#endif
