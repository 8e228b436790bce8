#include "sdk/attribution/install_id.h"

#include <mutex>
#include <random>
#include <regex>

#include <fmt/format.h>

#include "engine/base/data_file.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"

namespace zv::attribution {

namespace {

std::mutex idMutex;

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

std::string InstallId::FilePath() { return Paths::Data("attribution_install_id"); }

bool InstallId::IsWellFormed(const std::string& id) {
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    // The whole string must match, so extra text or a capital letter fails, and Get then replaces
    // the id.
    return std::regex_match(id, uuid);
}

std::string InstallId::Generate() {
    std::random_device device;
    std::mt19937_64 rng((uint64_t(device()) << 32) ^ device());
    uint64_t hi = rng(), lo = rng();
    // A low half of 0xABCD becomes 0x4BCD, giving the third group the leading 4 that IsWellFormed
    // demands.
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 10
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", uint32_t(hi >> 32), uint32_t((hi >> 16) & 0xFFFF),
                       uint32_t(hi & 0xFFFF), uint32_t(lo >> 48), lo & 0xFFFFFFFFFFFFull);
}

std::string InstallId::Get() {
    // Held across read and write, so two threads on a first run cannot each store a different id.
    std::lock_guard lock(idMutex);
    const std::string path = FilePath();
    std::string stored, why;
    DataFile::Read read = DataFile::ReadText(path, stored, why);
    stored = Trimmed(stored);
    if (read == DataFile::Read::Ok && IsWellFormed(stored)) return stored;
    std::string id = Generate();
    if (read == DataFile::Read::Failed) {
        // Not damage: the file is there but cannot be read now; leave it be.
        Debug::LogWarning("Attribution: install id file " + path + " could not be read (" + why +
                          "); this session reports an id that will not be kept");
        return id;
    }
    if (read != DataFile::Read::Missing) {
        if (why.empty()) why = "not an install id";
        // SetAsideText is called inside the log expression, so removing the log would remove that
        // step before the write below.
        Debug::LogWarning("Attribution: install id file " + path + " is damaged (" + why + "); " +
                          DataFile::SetAsideText(path) + "; making a new install id");
    }
    if (!DataFile::WriteAtomically(path, id + "\n", why)) {
        Debug::LogWarning("Attribution: could not write the install id to " + path + " (" + why +
                          "); this session reports an id that will not be kept");
    }
    return id;
}

}  // namespace zv::attribution
