#pragma once
// Sound output through SDL2_mixer, and the book of voices (clips playing).
//
// The device is opened when the system is made. With no sound device (no
// driver, a CI machine: SDL_AUDIODRIVER=dummy or none) one warning is
// logged and everything else works the same, silently: voices are kept by
// time, so whether a source is playing, and how many of its sounds
// overlap, do not depend on the device. A voice lasts its clip's length in
// unscaled time (looping voices until stopped).
//
// What is heard: only while an active, enabled AudioListener is in the
// loaded scenes (disabling it mutes everything), each voice at its
// source's volume times AudioListener::volume. While the application is
// paused (in the background) the output is paused too.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

struct Mix_Chunk;

namespace zv {

class AudioSource;
struct MixerLibrary;

class AudioSystem : public EngineSystem {
public:
    using VoiceId = uint64_t;

    AudioSystem();
    ~AudioSystem() override;
    int Priority() const override { return 200; }
    void FrameEnd() override;
    void SceneUnloaded() override;

    // The system of the current engine, added if missing.
    static AudioSystem& Ensure();

    bool deviceOpen() const { return open; }
    // Why the device did not open ("" when it did).
    const std::string& deviceError() const { return openError; }

    // Starts a voice of a clip for a source (none for a sound of no source);
    // 0 when there is no clip.
    VoiceId Start(const AudioClipPtr& clip, AudioSource* owner, float volumeScale, bool loop);
    void Stop(VoiceId voice);
    void StopAll(const AudioSource* owner);
    bool IsPlaying(VoiceId voice) const;
    int VoiceCount(const AudioSource* owner) const;
    int VoiceCount() const { return int(voices.size()); }

    // Whether sound is heard now: an active, enabled listener is loaded.
    bool Audible() const;
    // The volume a voice is mixed at now (0..1), 0 once it has ended.
    float EffectiveVolume(VoiceId voice) const;
    // Whether the device's output is held for the application's pause.
    bool outputPaused() const { return pausedOutput; }

private:
    struct Voice {
        VoiceId id = 0;
        AudioClipPtr clip;
        Ref<AudioSource> owner;
        bool hasOwner = false;
        float volumeScale = 1;
        bool loop = false;
        double endsAt = 0;  // unscaled seconds; ignored for loops
        int channel = -1;   // mixer channel, -1 without a device
    };

    void Retire();
    float VolumeOf(const Voice& v, bool audible) const;
    void ApplyVolumes();
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int PlayOnChannel(Mix_Chunk* chunk, bool loop);
    int ChannelToGiveWay();
    void Halt(Voice& v);

    bool open = false;
    const MixerLibrary* mixer = nullptr;  // while open
    std::string openError;
    bool warnedNoListener = false;
    bool pausedOutput = false;
    std::vector<Voice> voices;
    VoiceId nextId = 1;
    int nextToGiveWay = 0;                               // the channel a new sound takes when all are busy
    std::unordered_map<std::string, Mix_Chunk*> chunks;  // by file path
    std::unordered_map<std::string, std::string> failedChunks;
};

}  // namespace zv
