// The sound device itself: missing devices, and what really reaches the
// mix (SDL's disk driver writes the mixed output to a file).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "audio_test_support.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"

namespace zv {
namespace {

// Sets an environment variable for one scope and puts the earlier state back at its end. It keeps
// the name as a bare pointer, so the text must outlive the object, as a string literal does.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv gave. had
        // tells a variable that was unset from one set to an empty text, so the destructor knows
        // whether to restore or unset.
        if (const char* old = std::getenv(name)) saved = old, had = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had) {
            setenv(name, saved.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    const char* name;
    std::string saved;
    bool had = false;
};

TEST(AudioDevice, NoDeviceMeansSilenceNotFailure) {
    // Set before the engine is made, and restored only after it is gone, since locals are
    // destroyed in reverse order.
    ScopedEnv driver("SDL_AUDIODRIVER", "none");
    test::TempAssets assets;
    assets.WriteTone("coin", 0.5f);
    ScopedLogCapture log;
    Engine engine;
    engine.CreateObject("Camera")->AddComponent<AudioListener>();
    auto* source = engine.CreateObject("Coin")->AddComponent<AudioSource>();
    AudioSystem& audio = *engine.GetSystem<AudioSystem>();
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_FALSE(audio.deviceError().empty());
    EXPECT_TRUE(log->ContainsSubstring("Audio: no sound device")) << testing::PrintToString(log->Texts());
    EXPECT_EQ(log->Lines()[0].level, LogLevel::Warning);

    source->PlayOneShot(AudioClipLibrary::Get("coin"));
    source->PlayOneShot(AudioClipLibrary::Get("coin"));
    EXPECT_EQ(source->playingCount(), 2);
    // With no device to play them, the voices must still run out as frames pass: the half-second
    // clips have to be over within 40 frames.
    engine.RunFrames(40);
    EXPECT_EQ(source->playingCount(), 0);
}

TEST(AudioDevice, DummyDriverOpens) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Engine engine;
    AudioSystem& audio = engine.GetOrAddSystem<AudioSystem>();
    EXPECT_TRUE(audio.deviceOpen()) << audio.deviceError();
}

// Plays a loud tone for a moment of real time through the disk driver and
// returns the peak of what was mixed; `silentFirst` long silent sounds
// started before it can busy every voice the mixer has.
int PeakOfMix(bool listenerEnabled, int silentFirst = 0) {
    test::TempAssets assets;
    assets.WriteTone("tone", 1.0f, 0.8f);
    assets.WriteTone("hush", 5.0f, 0.0f);
    std::string out = (assets.root / "mix.raw").string();
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", out);
    {
        // The engine has a scope of its own so that it is gone, and the device with it, before the
        // mix file is read.
        Engine engine;
        auto* listener = engine.CreateObject("Camera")->AddComponent<AudioListener>();
        listener->SetEnabled(listenerEnabled);
        auto* source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
        // -1 cannot be a peak, so callers can tell a missing driver from a silent mix.
        if (!engine.GetSystem<AudioSystem>()->deviceOpen()) return -1;
        for (int i = 0; i < silentFirst; ++i) source->PlayOneShot(AudioClipLibrary::Get("hush"));
        source->PlayOneShot(AudioClipLibrary::Get("tone"));
        // No frames run here: the mixing goes on in real time by itself. The 5-second silent
        // sounds far outlast these 300 ms, so their voices stay busy throughout.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::ifstream f(out, std::ios::binary);
    int peak = 0;
    int16_t s;
    while (f.read(reinterpret_cast<char*>(&s), 2)) peak = std::max(peak, std::abs(int(s)));
    // Samples are widened to int before abs, so -32768 counts as 32768. The 0.8 tone is written
    // with peaks near 26213, well above the 8000 the tests ask for.
    return peak;
}

TEST(AudioDevice, ANewSoundIsHeardWhenEveryVoiceIsBusy) {
    const int heard = PeakOfMix(true, 40);
    if (heard < 0) GTEST_SKIP() << "SDL's disk audio driver is not available";
    EXPECT_GT(heard, 8000);
}

TEST(AudioDevice, TheListenerReallySilencesTheMix) {
    int heard = PeakOfMix(true);
    if (heard < 0) GTEST_SKIP() << "SDL's disk audio driver is not available";
    EXPECT_GT(heard, 8000);
    // A device that failed to open this time would give -1 and fail the test, not pass for
    // silence.
    EXPECT_EQ(PeakOfMix(false), 0);
}

}  // namespace
}  // namespace zv
