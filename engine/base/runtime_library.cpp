/*
 * Opens the library at construction and keeps only the first failure, so later failed lookups
 * leave the message unchanged.
 */
#include "engine/base/runtime_library.h"

#include <dlfcn.h>

namespace zv {

RuntimeLibrary::RuntimeLibrary(const char* name) : name(name) {
    handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle) return;
    const char* why = dlerror();
    problem.append("cannot open ").append(name).append(": ").append(why ? why : "?");
}

void* RuntimeLibrary::Symbol(const char* symbol) {
    // Without a handle no lookup is tried.
    void* found = handle ? dlsym(handle, symbol) : nullptr;
    if (!found && problem.empty()) problem.append(name).append(" has no ").append(symbol);
    return found;
}

}  // namespace zv
