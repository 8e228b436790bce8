#include "engine/audio/audio_clip.h"

#include <filesystem>
#include <map>
#include <mutex>

#include <SDL.h>

#include "engine/core/paths.h"

namespace zv {

namespace {

std::mutex& LibraryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, AudioClipPtr>& Library() {
    static std::map<std::string, AudioClipPtr> clips;
    return clips;
}

// "" when the name stays inside the sounds folder, else why not.
std::string CheckName(const std::string& name) {
    if (name.empty()) return "empty sound name";
    if (name.find('\\') != std::string::npos || name.front() == '/' || name.find('\0') != std::string::npos) {
        return "sound name '" + name + "' must be a relative name with '/' between folders";
    }
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..") return "sound name '" + name + "' must stay inside the sounds folder";
    }
    return {};
}

std::string FileNameOf(const std::string& name) {
    std::filesystem::path p(name);
    return p.extension() == ".wav" ? name : name + ".wav";
}

}  // namespace

AudioClipPtr AudioClip::LoadWav(const std::string& name, const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "sound '" + name + "': no such file " + path;
        return nullptr;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &bytes)) {
        error = "sound '" + name + "': " + path + " is not a readable WAV file (" + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_FreeWAV(buffer);
    int frameBytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (spec.freq <= 0 || frameBytes <= 0) {
        error = "sound '" + name + "': " + path + " has no usable sample format";
        return nullptr;
    }
    float length = float(double(bytes) / frameBytes / spec.freq);
    return std::make_shared<AudioClip>(name, path, spec.freq, spec.channels, length);
}

AudioClipPtr AudioClipLibrary::Get(const std::string& name, std::string* error) {
    std::string err = CheckName(name);
    if (!err.empty()) {
        if (error) *error = err;
        return nullptr;
    }
    std::lock_guard lock(LibraryMutex());
    auto& lib = Library();
    if (auto it = lib.find(name); it != lib.end()) return it->second;
    AudioClipPtr clip = AudioClip::LoadWav(name, Paths::Asset("sounds/" + FileNameOf(name)), err);
    if (!clip) {
        if (error) *error = err;
        return nullptr;
    }
    lib[name] = clip;
    return clip;
}

void AudioClipLibrary::Clear() {
    std::lock_guard lock(LibraryMutex());
    Library().clear();
}

std::string FieldCodec<AudioClipPtr>::Read(const nlohmann::json& j, AudioClipPtr& out, LoadContext&) {
    if (j.is_null()) {
        out = nullptr;
        return {};
    }
    if (!j.is_string()) return "expected the name of a sound in assets/sounds";
    std::string error;
    AudioClipPtr clip = AudioClipLibrary::Get(j.get<std::string>(), &error);
    if (!clip) return error;
    out = clip;
    return {};
}

}  // namespace zv
