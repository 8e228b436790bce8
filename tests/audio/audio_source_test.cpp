/*
 * Checks when sounds start, overlap, end and fall silent, by asking sources and the audio system
 * for their state instead of listening to the output. Each test gets a fresh engine with one
 * listener and one source, whose own clip is a 2-second tone; a half-second tone serves for
 * one-shots. Time moves only through engine frames, so a sound's end is reached by running enough
 * of them. Some checks follow a change at once and others come after a frame, and that difference
 * is part of what is tested.
 */
#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"

namespace zv {
namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files must exist before the library is asked for them by name.
        assets.WriteTone("coin", 0.5f);
        assets.WriteTone("music", 2.0f);
        coin = AudioClipLibrary::Get("coin");
        ASSERT_TRUE(coin);
        listener = engine.CreateObject("Main Camera")->AddComponent<AudioListener>();
        source = engine.CreateObject("Coin")->AddComponent<AudioSource>();
        source->clip = AudioClipLibrary::Get("music");
    }
    void Run(float seconds) {
        // Steps of 1/60 add up with rounding errors; the small margin keeps them from adding a
        // frame. Run(0.2f) is meant to be 12 frames, not 13.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) engine.Frame(1.0f / 60);
    }
    AudioSystem& audio() { return *engine.GetSystem<AudioSystem>(); }

    // Declared before the engine, so the assets folder is set up before the engine is built and
    // outlasts it.
    test::TempAssets assets;
    Engine engine;
    AudioClipPtr coin;
    AudioListener* listener = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, OneShotsOverlapUntilEachEnds) {
    source->PlayOneShot(coin);
    Run(0.2f);
    source->PlayOneShot(coin);
    source->PlayOneShot(coin, 0.5f);
    EXPECT_EQ(source->playingCount(), 3);
    // The first sound is now at 0.55 s of its 0.5, the other two at 0.35 s; the next 0.2 s takes
    // those to 0.55 s as well.
    Run(0.35f);  // the first has ended, the other two have not
    EXPECT_EQ(source->playingCount(), 2);
    Run(0.2f);
    EXPECT_EQ(source->playingCount(), 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheOwnClipAndOneShotsGoOnTop) {
    source->Play();
    // The second Play must take the place of the first voice, or the count would be 2.
    source->Play();
    EXPECT_EQ(source->playingCount(), 1);
    source->PlayOneShot(coin);
    EXPECT_EQ(source->playingCount(), 2);
    Run(1.0f);
    EXPECT_EQ(source->playingCount(), 1) << "the one-shot ended, the 2-second clip plays on";
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopingPlaysUntilStopped) {
    source->clip = coin;
    source->loop = true;
    source->Play();
    // Two seconds is four times the length of the clip, so only looping can keep it playing.
    Run(2.0f);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ListenerEnabledFlagMutesEverything) {
    source->volume = 0.5f;
    source->Play();
    // Voices are numbered from 1 in the order they start, so a sound started earlier in this test
    // or in SetUp would shift both numbers.
    auto voice = 1;  // the first voice of this engine's audio system
    AudioSource* other = engine.CreateObject("Other")->AddComponent<AudioSource>();
    other->PlayOneShot(coin);
    auto otherVoice = 2;
    EXPECT_FLOAT_EQ(audio().EffectiveVolume(voice), 0.5f);
    EXPECT_FLOAT_EQ(audio().EffectiveVolume(otherVoice), 1.0f);
    EXPECT_TRUE(audio().Audible());

    listener->SetEnabled(false);
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(audio().Audible());
    EXPECT_FLOAT_EQ(audio().EffectiveVolume(voice), 0);
    EXPECT_FLOAT_EQ(audio().EffectiveVolume(otherVoice), 0);
    EXPECT_TRUE(source->isPlaying()) << "muted sounds keep playing";

    listener->SetEnabled(true);
    // No frame runs after the listener is switched back on: the volume must be right at once.
    EXPECT_FLOAT_EQ(audio().EffectiveVolume(voice), 0.5f);
    listener->gameObject().SetActive(false);
    EXPECT_FALSE(audio().Audible()) << "an inactive listener hears nothing either";
}

TEST_F(AudioSourceTest, NoListenerMeansSilenceWithOneWarning) {
    // The listener pointer dangles from here on. The capture opens afterwards, so the single
    // warning counted below has to come from the two one-shots.
    engine.DestroyImmediate(&listener->gameObject());
    ScopedLogCapture log;
    source->PlayOneShot(coin);
    source->PlayOneShot(coin);
    EXPECT_EQ(log->Count("Audio: no audio listener in the scene; sounds are not heard"), 1);
    EXPECT_FALSE(audio().Audible());
    EXPECT_EQ(source->playingCount(), 2);
}

TEST_F(AudioSourceTest, DisabledOrDestroyedSourcesStopAndRefuse) {
    source->Play();
    source->PlayOneShot(coin);
    source->gameObject().SetActive(false);
    // Deactivating the object must end both its own clip and the one-shot on the spot, without
    // waiting for a frame.
    EXPECT_EQ(audio().VoiceCount(), 0);
    {
        ScopedLogCapture log;
        source->PlayOneShot(coin);
        EXPECT_TRUE(log->ContainsSubstring("Can not play a disabled audio source"))
            << testing::PrintToString(log->Texts());
    }
    EXPECT_EQ(audio().VoiceCount(), 0);

    source->gameObject().SetActive(true);
    source->PlayOneShot(coin);
    engine.Destroy(&source->gameObject());
    // Destroy, unlike DestroyImmediate, is given a frame to take effect before the voices are
    // counted.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(audio().VoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayOneShotWithoutAClipIsAWarning) {
    ScopedLogCapture log;
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(log->ContainsSubstring("without a sound clip"));
    EXPECT_EQ(source->playingCount(), 0);
}

TEST_F(AudioSourceTest, OutputHoldsWhileTheApplicationIsPaused) {
    source->Play();
    engine.SetApplicationPaused(true);
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(audio().outputPaused());
    engine.SetApplicationPaused(false);
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(audio().outputPaused());
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    GameObject* go = engine.CreateObject("Ambience");
    // Inactive before the source is added, so that clip and playOnAwake are in place when
    // SetActive(true) enables it for the first time.
    go->SetActive(false);
    auto* ambience = go->AddComponent<AudioSource>();
    ambience->clip = coin;
    ambience->playOnAwake = true;
    EXPECT_FALSE(ambience->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(ambience->isPlaying());
}

}  // namespace
}  // namespace zv
