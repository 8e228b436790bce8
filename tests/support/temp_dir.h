#pragma once
// A fresh, empty folder under the system's temporary folder, removed
// afterwards.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace zv::test {

class TempDir {
public:
    TempDir() {
        // mkdtemp makes a name no other process or test holds.
        std::string pattern = (std::filesystem::temp_directory_path() / "zolvey-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
        path = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
    std::string File(const std::string& name) const { return (path / name).string(); }
    std::string Write(const std::string& relative, const std::string& text) const {
        auto file = path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    std::filesystem::path path;
};

// Entries of folder whose names start with prefix, a database's "-wal" and
// "-shm" companions not counted.
inline int CountStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        bool companion = name.size() > 4 && (name.ends_with("-wal") || name.ends_with("-shm"));
        if (name.rfind(prefix, 0) == 0 && !companion) ++n;
    }
    return n;
}

}  // namespace zv::test
