/*
 * Checks how WAV data becomes a clip: by name through AudioClipLibrary, from bytes through
 * AudioClip, and through a scene that names a sound. A failure has to yield no clip and an error
 * that says what was wrong. The library tests use a temporary assets folder, while the header test
 * builds its WAV data in memory.
 */
#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"

namespace zv {
namespace {

TEST(AudioClip, ReadsLengthAndFormatFromTheFile) {
    test::TempAssets assets;
    assets.WriteTone("coin", 0.5f);
    std::string error;
    AudioClipPtr clip = AudioClipLibrary::Get("coin", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), 0.5f, 1e-3f);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    // Equal pointers mean that the second request shares the first one's clip.
    EXPECT_EQ(AudioClipLibrary::Get("coin.wav"), AudioClipLibrary::Get("coin.wav")) << "loaded once";
}

TEST(AudioClip, UnusableNamesAndFilesAreClearErrors) {
    test::TempAssets assets;
    assets.WriteText("sounds/broken.wav", "RIFF but not really a wave file");
    struct Case {
        const char* name;
        const char* message;
    };
    // Names are checked as well as files: one that climbs out with .. or is absolute gets its own
    // message, not "no such file". For broken only the prefix is compared here; the detail is
    // checked after the loop.
    const Case cases[] = {
        {"missing", "sound 'missing': no such file"},
        {"broken", "sound 'broken': "},
        {"../secrets", "must stay inside the sounds folder"},
        {"/etc/passwd", "must be a relative name"},
        {"", "empty sound name"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClipLibrary::Get(c.name, &error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    AudioClipLibrary::Get("missing", &error);
    EXPECT_NE(error.find("missing.wav"), std::string::npos) << "the message names the file: " << error;
    AudioClipLibrary::Get("broken", &error);
    EXPECT_NE(error.find("not a readable WAV file"), std::string::npos) << error;
}

// A header may claim any size; the decoder would allocate it before reading.
TEST(AudioClip, AWavHeaderClaimingMoreThanTheFileHoldsIsRefusedBeforeDecoding) {
    // Puts the lowest byte first, as WAV does: 400 is 0x190 and becomes 90 01 00 00.
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // The explicit lengths are needed because the literals contain zero bytes, at which the
    // strings would otherwise end.
    std::string fmt = "fmt " + le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(22050) + le32(44100) +
                      std::string("\x02\x00\x10\x00", 4);
    // Takes the claimed and the real data size separately. The outer size is computed from the
    // real body, so only the data chunk can be untrue.
    auto wav = [&](uint32_t dataClaim, size_t dataBytes) {
        std::string body = "WAVE" + fmt + "data" + le32(dataClaim) + std::string(dataBytes, '\0');
        return "RIFF" + le32(uint32_t(body.size())) + body;
    };
    std::string why;
    EXPECT_TRUE(AudioClip::CheckWavLayout(wav(400, 400), why));
    EXPECT_EQ(why, "");
    // This claims nearly 4 GiB with 400 bytes present.
    EXPECT_FALSE(AudioClip::CheckWavLayout(wav(0xFFFFFF00u, 400), why));
    EXPECT_EQ(why, "chunk 'data' runs past the end of the file");
    std::string error;
    EXPECT_FALSE(AudioClip::FromWavBytes("big", "big.wav", wav(0xFFFFFF00u, 400), error));
    EXPECT_NE(error.find("runs past the end"), std::string::npos) << error;
    // 4410 bytes at 44100 bytes a second last 0.1 seconds.
    AudioClipPtr ok = AudioClip::FromWavBytes("ok", "ok.wav", wav(4410, 4410), error);
    ASSERT_TRUE(ok) << error;
    EXPECT_NEAR(ok->length(), 0.1f, 1e-4f);
}

TEST(AudioClip, SceneNamingAMissingSoundIsRefused) {
    test::TempAssets assets;
    Engine engine;
    nlohmann::json doc;
    std::string error;
    // The text is valid JSON, so parsing succeeds; the absent sound comes to light only when the
    // scene is loaded.
    ASSERT_TRUE(SceneLoader::ParseJsonText(R"({"objects": [{"name": "Coin", "components": [
        {"type": "AudioSource", "clip": "pickup"}]}]})",
                                           "Level.json", doc, error));
    EXPECT_FALSE(engine.Scenes().LoadNowFromJson(engine, "Level", doc, error));
    EXPECT_NE(error.find("field 'clip'"), std::string::npos) << error;
    EXPECT_NE(error.find("sound 'pickup': no such file"), std::string::npos) << error;
    EXPECT_EQ(engine.Find("Coin"), nullptr) << "nothing of the scene is kept";
}

}  // namespace
}  // namespace zv
