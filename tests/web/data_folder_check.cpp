// The browser build's data folder, as a page (data_folder_check.html) that
// the browser test loads twice: each load counts itself in a file written
// as the data files are (temporary name, then renamed over) and in an
// SQLite database with the data folder's journal mode, then prints both
// counts and the journal mode. The second load must find the first's.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/data_folder.h"

namespace {

std::string Folder() {
    const char* home = std::getenv("XDG_DATA_HOME");
    return std::string(home ? home : ".") + "/zolvey";
}

int CountInFile(const std::string& path) {
    int count = 0;
    std::ifstream(path) >> count;
    ++count;
    const std::string temporary = path + ".tmp";
    std::ofstream(temporary) << count;
    std::rename(temporary.c_str(), path.c_str());
    return count;
}

int CountInDatabase(const std::string& path, std::string& mode) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return -1;
    sqlite3_exec(
        db, zv::kJournalModePragma,
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &mode, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS loads (id INTEGER PRIMARY KEY);", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO loads DEFAULT VALUES;", nullptr, nullptr, nullptr);
    int count = -1;
    sqlite3_exec(
        db, "SELECT COUNT(*) FROM loads;",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            return 0;
        },
        &count, nullptr);
    sqlite3_close(db);
    return count;
}

}  // namespace

int main() {
    std::string folder = Folder();
    std::filesystem::create_directories(folder);
    std::string mode;
    int fileCount = CountInFile(folder + "/loads.txt");
    int dbCount = CountInDatabase(folder + "/loads.db", mode);
    std::printf("data folder check: file %d, database %d, journal %s\n", fileCount, dbCount, mode.c_str());
    return 0;
}
