#pragma once
// Shared set-up of the fuzz targets: content from the project's assets, a
// private scratch file, and no log output (refusals are expected).

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/base/paths.h"

namespace zv::fuzz {

inline void QuietOnce() {
    static bool done = [] {
        Debug::ClearSinks();
        Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
        return true;
    }();
    (void)done;
}

inline std::filesystem::path ScratchFolder() {
    return std::filesystem::temp_directory_path() / ("zolvey-fuzz-" + std::to_string(::getpid()));
}

// A file in a folder of this process's own, rewritten for each input.
inline std::string ScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(ScratchFolder());
    std::string path = (ScratchFolder() / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));
    return path;
}

// Empties the scratch folder (files set aside as damaged pile up there).
inline void ClearScratch() {
    std::error_code ec;
    std::filesystem::remove_all(ScratchFolder(), ec);
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace zv::fuzz
