#pragma once
// A fresh folder under the system's temporary folder, removed afterwards.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace zv::test {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("zolvey-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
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
