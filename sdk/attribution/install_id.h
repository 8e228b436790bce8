#pragma once
// The install id: a random id made on the first run and kept in the user
// data folder, so every later session reports the same one.

#include <string>

namespace zv::attribution {

class InstallId {
public:
    // The stored id, made and stored first if there is none or the file is
    // damaged. Safe to call from any thread.
    static std::string Get();
    static std::string FilePath();
    static bool IsWellFormed(const std::string& id);
    static std::string Generate();  // a version-4 UUID in lower case
};

}  // namespace zv::attribution
