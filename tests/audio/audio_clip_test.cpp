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
    EXPECT_EQ(AudioClipLibrary::Get("coin.wav"), AudioClipLibrary::Get("coin.wav")) << "loaded once";
}

TEST(AudioClip, UnusableNamesAndFilesAreClearErrors) {
    test::TempAssets assets;
    assets.WriteText("sounds/broken.wav", "RIFF but not really a wave file");
    struct Case {
        const char* name;
        const char* message;
    };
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

TEST(AudioClip, SceneNamingAMissingSoundIsRefused) {
    test::TempAssets assets;
    Engine engine;
    nlohmann::json doc;
    std::string error;
    ASSERT_TRUE(SceneLoader::ParseJsonText(R"({"objects": [{"name": "Coin", "components": [
        {"type": "AudioSource", "clip": "pickup"}]}]})", "Level.json", doc, error));
    EXPECT_FALSE(engine.Scenes().LoadNowFromJson(engine, "Level", doc, error));
    EXPECT_NE(error.find("field 'clip'"), std::string::npos) << error;
    EXPECT_NE(error.find("sound 'pickup': no such file"), std::string::npos) << error;
    EXPECT_EQ(engine.Find("Coin"), nullptr) << "nothing of the scene is kept";
}

}  // namespace
}  // namespace zv
