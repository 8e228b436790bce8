#pragma once
// What the program was built from: its version (one place, the top CMake
// file) and the source commit. Reported by --version and the service clients.

#include <string>

namespace zv {

class BuildInfo {
public:
    static const char* Version();
    static const char* Commit();
    // "0.9.0 (commit 1a2b3c4d5e6f)".
    static std::string Describe();
};

}  // namespace zv
