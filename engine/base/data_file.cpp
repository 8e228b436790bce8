/*
 * Reads, writes and renames whole files with POSIX calls, giving the reason for a failure in why.
 * ReadText tells a missing file from one that cannot be read, and SetAside moves a file out of the
 * way under a free name, with SetAsideText putting the outcome into words. WriteAtomically fills a
 * temporary file, syncs it and renames it into place. Nothing is kept between calls but the
 * counter that makes temporary names differ.
 */
#include "engine/base/data_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace zv {

namespace {

std::string Errno(int e) { return std::strerror(e); }

// lstat does not follow links, so a dangling link also counts as a taken name.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Whole seconds only, so two calls within a second give the same text; SetAside then adds a
// number.
std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// write may take only part of the text or be interrupted by a signal, so the loop goes on from
// what is done.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A rename is sure to survive a power cut only once its folder is synced. Failure is ignored, as
// the file is already in place.
void SyncFolder(const std::string& file) {
    std::string folder = std::filesystem::path(file).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

DataFile::Read DataFile::ReadText(const std::string& path, std::string& text, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Read::Missing;
        why = Errno(errno);  // the folder itself cannot be used: not the file's damage
        return Read::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        return Read::NotAFile;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = Errno(errno);
        return Read::Failed;
    }
    std::string data;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = Errno(errno);
            ::close(fd);
            return Read::Failed;
        }
        if (n == 0) break;
        data.append(buffer, size_t(n));
    }
    ::close(fd);
    text = std::move(data);
    return Read::Ok;
}

std::string DataFile::SetAside(const std::string& path, std::string& why) {
    const std::string base = path + ".damaged-" + UtcStamp();
    std::string aside = base;
    // All three names must be free, or a companion kept from an earlier set-aside could be
    // overwritten.
    for (int n = 2; Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm"); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    // The main file goes first; if it cannot move, its companions stay beside it.
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        why = Errno(errno);
        return "";
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        if (Exists(path + suffix)) ::rename((path + suffix).c_str(), (aside + suffix).c_str());
    }
    return aside;
}

std::string DataFile::SetAsideText(const std::string& path) {
    std::string why;
    std::string aside = SetAside(path, why);
    return aside.empty() ? "could not be set aside (" + why + "), left in place" : "kept as " + aside;
}

bool DataFile::IsDatabaseDamage(int sqliteResult) {
    // Extended codes hold the primary one in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
    int primary = sqliteResult & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool DataFile::IsNotAFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool DataFile::WriteAtomically(const std::string& path, const std::string& text, std::string& why) {
    static std::atomic<unsigned> counter{0};
    std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // The sync must precede the rename, or a crash could leave the final name on incomplete data.
    bool ok = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    int saved = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        why = Errno(saved);
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(path);
    return true;
}

}  // namespace zv
