#include "engine/base/paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace zv {

namespace {
// Never destroyed: a worker (a font bake, a fetch) may still build a path
// while the process runs its exit handlers.
std::mutex& pathsMutex = *new std::mutex;
std::string& assetsDir = *new std::string("assets");
std::string& dataDir = *new std::string;
}  // namespace

std::string Paths::AssetsDir() {
    std::lock_guard lock(pathsMutex);
    return assetsDir;
}

void Paths::SetAssetsDir(std::string dir) {
    std::lock_guard lock(pathsMutex);
    assetsDir = std::move(dir);
}

std::string Paths::DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid and must be ignored (XDG base
    // directories): it would put the data wherever the game was started.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return std::string(xdg) + "/zolvey";
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return std::string(home) + "/.local/share/zolvey";
    }
    return "";
}

std::string Paths::NoDataDirReason() {
    return "no folder for the player's data: HOME is not set (or not an absolute path) and neither is "
           "XDG_DATA_HOME; give one with --data-dir DIR";
}

std::string Paths::DataDir() {
    std::lock_guard lock(pathsMutex);
    // The program stops before this when there is no default (NoDataDirReason);
    // a library caller still gets a folder, never the file system's root.
    if (dataDir.empty()) dataDir = DefaultDataDir();
    if (dataDir.empty()) dataDir = ".zolvey";
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    return dataDir;
}

void Paths::SetDataDir(std::string dir) {
    std::lock_guard lock(pathsMutex);
    dataDir = std::move(dir);
}

std::string Paths::Asset(const std::string& relative) { return AssetsDir() + "/" + relative; }
std::string Paths::Data(const std::string& relative) { return DataDir() + "/" + relative; }

}  // namespace zv
