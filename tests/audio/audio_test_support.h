/*
 * Gives a test an assets folder of its own, filled with generated tones. Creating a TempAssets
 * points the shared assets path at a temporary folder and empties the clip library, so clips are
 * loaded from the files this test writes, not kept from an earlier one. Write a tone before asking
 * the library for it.
 */
#pragma once
// Test sounds: WAV files written into a temporary assets folder.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/base/paths.h"
#include "tests/support/temp_dir.h"

namespace zv::test {

class TempAssets {
public:
    TempAssets() {
        std::filesystem::create_directories(root / "sounds");
        Paths::SetAssetsDir(root.string());
        AudioClipLibrary::Clear();
    }
    ~TempAssets() { AudioClipLibrary::Clear(); }
    // A 16-bit mono tone of the given length at 22050 Hz, as sounds/<name>.wav.
    void WriteTone(const std::string& name, float seconds, float amplitude = 0.5f) const {
        const int rate = 22050;
        int frames = int(seconds * rate);
        std::vector<int16_t> samples(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            samples[size_t(i)] = int16_t(amplitude * 32767 * std::sin(2 * 3.14159265 * 440 * i / rate));
        }
        std::ofstream f(root / "sounds" / (name + ".wav"), std::ios::binary);
        // Numbers go out in the host's byte order; WAV wants little-endian.
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        uint32_t dataBytes = uint32_t(frames * 2);
        f.write("RIFF", 4);
        // The size of everything after these first 8 bytes: half a second is 11025 frames, 22050
        // data bytes, so 22086.
        u32(36 + dataBytes);
        f.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        f.write("data", 4);
        u32(dataBytes);
        f.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    }
    void WriteText(const std::string& relative, const std::string& text) const { dir.Write(relative, text); }
    TempDir dir;
    // Built from dir, so it must stay declared after it.
    std::filesystem::path root = dir.path;
};

}  // namespace zv::test
