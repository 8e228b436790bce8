/*
 * Turns a sound name into an AudioClip that holds the file's path, format and length, but not its
 * samples. The library checks the name and asks a shared cache, whose loader reads the file into
 * memory, walks its chunks and only then lets SDL decode it. Each step reports failure as a null
 * clip or an error text that names the sound or the reason.
 */
#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "engine/base/asset_cache.h"
#include "engine/base/paths.h"
#include "engine/core/field_codec.h"

namespace zv {

namespace {

AssetCache<AudioClip>& Library() {
    static AssetCache<AudioClip> clips;
    return clips;
}

// "" when the name stays inside the sounds folder, else why not.
std::string CheckName(const std::string& name) {
    if (name.empty()) return "empty sound name";
    // front() relies on the test for an empty name above. A zero byte is refused because C file
    // calls would end the path there.
    if (name.find('\\') != std::string::npos || name.front() == '/' || name.find('\0') != std::string::npos) {
        return "sound name '" + name + "' must be a relative name with '/' between folders";
    }
    // Compares whole path parts, so "a..b" passes while "ui/../coin" is refused, even though it
    // would end up inside the folder.
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..") return "sound name '" + name + "' must stay inside the sounds folder";
    }
    return {};
}

std::string FileNameOf(const std::string& name) {
    std::filesystem::path p(name);
    // The match is exact: "coin" and "coin.v2" get ".wav" appended, and so does "coin.WAV".
    return p.extension() == ".wav" ? name : name + ".wav";
}

}  // namespace

namespace {

// Reads four bytes, lowest first: 2C 01 00 00 gives 300. The casts to uint8_t stop a byte above
// 127 from being sign-extended. The caller makes sure that at + 4 is within b.
uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// "" when the chunks fit and the samples are PCM or float, else what is wrong.
std::string WavLayoutProblem(const std::string& b) {
    constexpr size_t kMax = AudioClip::kMaxWavBytes;
    if (b.size() > kMax) return "larger than " + std::to_string(kMax >> 20) + " MB";
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return "not a RIFF/WAVE file";
    // The stored size leaves out the first 8 bytes. The length test above keeps the subtraction
    // from wrapping.
    if (Le32(b, 4) > b.size() - 8) return "the RIFF size is larger than the file";
    bool format = false, data = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = Le32(b, at + 4);
        // Compared with the bytes that remain, rather than adding size to at, which could overflow
        // where size_t has 32 bits. The loop condition keeps the right side from going below zero.
        if (size > b.size() - at - 8) return "chunk '" + b.substr(at, 4) + "' runs past the end of the file";
        if (b.compare(at, 4, "fmt ") == 0) {
            // With 16 bytes present, the two tag bytes read next lie inside b.
            if (size < 16) return "the format chunk is too short";
            unsigned tag = uint8_t(b[at + 8]) | uint8_t(b[at + 9]) << 8;
            if (tag != 1 && tag != 3 && tag != 0xFFFE) return "samples are not plain PCM or float";
            format = true;
        } else if (b.compare(at, 4, "data") == 0) {
            data = true;
        }
        // Chunks are padded to an even size: one of 5 bytes takes 8 + 5 + 1 = 14. If the last pad
        // byte is absent, at ends one past the size and the loop stops.
        at += 8 + size + (size & 1);
    }
    if (!format || !data) return "no format or no data chunk";
    return {};
}

}  // namespace

bool AudioClip::CheckWavLayout(const std::string& bytes, std::string& error) {
    error = WavLayoutProblem(bytes);
    return error.empty();
}

AudioClipPtr AudioClip::LoadWav(const std::string& name, const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "sound '" + name + "': no such file " + path;
        return nullptr;
    }
    // Asked before reading, so an oversized file is not pulled into memory.
    if (std::filesystem::file_size(path, ec) > kMaxWavBytes || ec) {
        error = "sound '" + name + "': " + path + " is larger than " + std::to_string(kMaxWavBytes >> 20) + " MB";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromWavBytes(name, path, bytes, error);
}

AudioClipPtr AudioClip::FromWavBytes(const std::string& name, const std::string& path, const std::string& bytes,
                                     std::string& error) {
    if (std::string why; !CheckWavLayout(bytes, why)) {
        error = "sound '" + name + "': " + path + " is not a readable WAV file (" + why + ")";
        return nullptr;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The layout check has capped the size at 64 MB, so the cast to int cannot overflow. The 1
    // makes SDL close the stream, also on failure.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &spec, &buffer, &length)) {
        error = "sound '" + name + "': " + path + " is not a readable WAV file (" + SDL_GetError() + ")";
        return nullptr;
    }
    // Only spec and length are needed from here on.
    SDL_FreeWAV(buffer);
    // Bytes for one sample on all channels: 16-bit stereo gives 4, so 176400 bytes at 44100 Hz
    // last 1 second. The test below keeps the division from meeting a zero.
    int frameBytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (spec.freq <= 0 || frameBytes <= 0) {
        error = "sound '" + name + "': " + path + " has no usable sample format";
        return nullptr;
    }
    float seconds = float(double(length) / frameBytes / spec.freq);
    return std::make_shared<AudioClip>(name, path, spec.freq, spec.channels, seconds);
}

AudioClipPtr AudioClipLibrary::Get(const std::string& name, std::string* error) {
    std::string err = CheckName(name);
    if (!err.empty()) {
        if (error) *error = err;
        return nullptr;
    }
    // error is written only on failure; after a success the caller's text is unchanged.
    return Library().Get(name, [&] {
        AudioClipPtr clip = AudioClip::LoadWav(name, Paths::Asset("sounds/" + FileNameOf(name)), err);
        if (!clip && error) *error = err;
        return clip;
    });
}

void AudioClipLibrary::Clear() { Library().Clear(); }

std::string FieldCodec<AudioClipPtr>::Read(const nlohmann::json& j, AudioClipPtr& out, LoadContext&) {
    return ReadAssetByName(j, out, "expected the name of a sound in assets/sounds", AudioClipLibrary::Get);
}

}  // namespace zv
