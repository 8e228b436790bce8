#pragma once
// The engine's component types, so that scene files can name them.

#if __has_include("engine/register_types.h")
#include "engine/register_types.h"
namespace zv::fuzz {
inline void RegisterTypesOnce() { RegisterEngineTypes(); }
}  // namespace zv::fuzz
#else
namespace zv::fuzz {
// Components register themselves from static objects (linked whole).
inline void RegisterTypesOnce() {}
}  // namespace zv::fuzz
#endif
