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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/zolvey";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/zolvey";
    }
    return ".zolvey";
}

std::string Paths::DataDir() {
    std::lock_guard lock(pathsMutex);
    if (dataDir.empty()) dataDir = DefaultDataDir();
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
