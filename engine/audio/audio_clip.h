#pragma once
// A sound clip: a WAV file under assets/sounds, read and checked when it is
// first named (so a scene naming a missing or broken file is refused with a
// clear message) and handed to the mixer when it first plays.
//
// Names: "coin" or "coin.wav" (assets/sounds/coin.wav); subfolders with
// "/". Names that would leave the sounds folder are refused.

#include <memory>
#include <string>

#include "engine/core/load_context.h"

namespace zv {

class AudioClip {
public:
    AudioClip(std::string name, std::string path, int frequency, int channels, float length)
        : clipName(std::move(name)), filePath(std::move(path)), freq(frequency), chans(channels), seconds(length) {}

    const std::string& name() const { return clipName; }
    const std::string& path() const { return filePath; }
    int frequency() const { return freq; }
    int channels() const { return chans; }
    // Seconds.
    float length() const { return seconds; }

    // Reads and checks a WAV file; none with the reason when it cannot.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& name, const std::string& path, std::string& error);
    // The same for a file's bytes already read (path is only named).
    static std::shared_ptr<AudioClip> FromWavBytes(const std::string& name, const std::string& path,
                                                   const std::string& bytes, std::string& error);
    // True when every chunk of a RIFF/WAVE file fits inside its bytes and
    // the samples are plain PCM or float; else false with what is wrong.
    // Checked before the decoder sees a file, since it allocates what a
    // header claims.
    static bool CheckWavLayout(const std::string& bytes, std::string& error);
    static constexpr size_t kMaxWavBytes = 64u << 20;

private:
    std::string clipName;
    std::string filePath;
    int freq;
    int chans;
    float seconds;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClipLibrary {
public:
    // Loads (once) by name from assets/sounds; none with the reason.
    static AudioClipPtr Get(const std::string& name, std::string* error = nullptr);
    static void Clear();
};

// A clip field: the clip's name, or null for none.
template <>
struct FieldCodec<AudioClipPtr> {
    static std::string Read(const nlohmann::json& j, AudioClipPtr& out, LoadContext& ctx);
};

}  // namespace zv
