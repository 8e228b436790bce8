#include "sdk/attribution/install_id.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <regex>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace zv::attribution {

namespace {

std::mutex idMutex;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// Written beside the final file and renamed over it, so a crash leaves
// either the old file or the new one, never half of one.
bool WriteFileAtomically(const std::string& path, const std::string& text) {
    std::string temp = path + ".tmp";
    {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f) return false;
        bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        ok = std::fflush(f) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        if (!ok) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

}  // namespace

std::string InstallId::FilePath() { return Paths::Data("attribution_install_id"); }

bool InstallId::IsWellFormed(const std::string& id) {
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    return std::regex_match(id, uuid);
}

std::string InstallId::Generate() {
    std::random_device device;
    std::mt19937_64 rng((uint64_t(device()) << 32) ^ device());
    uint64_t hi = rng(), lo = rng();
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 10
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", uint32_t(hi >> 32), uint32_t((hi >> 16) & 0xFFFF),
                       uint32_t(hi & 0xFFFF), uint32_t(lo >> 48), lo & 0xFFFFFFFFFFFFull);
}

std::string InstallId::Get() {
    std::lock_guard lock(idMutex);
    const std::string path = FilePath();
    std::string stored = ReadFile(path);
    if (IsWellFormed(stored)) return stored;
    if (std::filesystem::exists(path)) {
        Debug::LogWarning("Attribution: install id file " + path + " is damaged; making a new install id");
    }
    std::string id = Generate();
    if (!WriteFileAtomically(path, id + "\n")) {
        Debug::LogWarning("Attribution: could not write the install id to " + path +
                          "; this session reports an id that will not be kept");
    }
    return id;
}

}  // namespace zv::attribution
