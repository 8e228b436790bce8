#pragma once
// Files in the player's data folder. Only a file that really is damaged is
// set aside, each under a name of its own so that nothing set aside is ever
// overwritten; writes go to a temporary name of their own and are renamed
// over the file, so a crash or a second instance never leaves half a file.

#include <string>

namespace zv {

class DataFile {
public:
    enum class Read { Ok, Missing, NotAFile, Failed };

    // Reads a whole regular file. Missing: no such file; NotAFile: a folder
    // or other non-file in its place (damage); Failed: it exists but could
    // not be read (permissions, I/O), which is not damage. why says which.
    static Read ReadText(const std::string& path, std::string& text, std::string& why);

    // Renames path (and the "-wal"/"-shm" companions of a database) to
    // "<path>.damaged-<UTC time>" (with "-2", "-3"... when taken). Returns
    // the new name, or "" with why when nothing could be moved.
    static std::string SetAside(const std::string& path, std::string& why);

    // The log's wording of a set-aside: "kept as NAME" or "could not be set
    // aside (WHY), left in place".
    static std::string SetAsideText(const std::string& path);

    // Whether an SQLite result code means the file's content is damaged
    // (rather than a full disk, a lock or a folder that cannot be written).
    static bool IsDatabaseDamage(int sqliteResult);
    // Something other than a regular file is where path should be.
    static bool IsNotAFile(const std::string& path);

    // Writes text to a temporary file unique to this process and call,
    // syncs it and renames it over path. False with why on any failure.
    static bool WriteAtomically(const std::string& path, const std::string& text, std::string& why);
};

}  // namespace zv
