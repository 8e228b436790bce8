/*
 * Turns a component's play and stop calls into voices of the shared AudioSystem. The source
 * remembers only its main voice, 0 for none; one-shots are started without keeping their handle,
 * so they can overlap. Each voice is started with this source as owner, by which it is later
 * counted and stopped.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/core/registry.h"

namespace zv {

void RegisterAudioSourceType() {
    RegisterType<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& t) {
        t.Field("clip", &AudioSource::clip)
            .Field("volume", &AudioSource::volume)
            .Field("loop", &AudioSource::loop)
            .Field("playOnAwake", &AudioSource::playOnAwake)
            .Field("mute", &AudioSource::mute)
            .Method("Play", &AudioSource::Play)
            .Method("Stop", &AudioSource::Stop);
    });
}

namespace {
// Unlike Ensure, gives null when there is no engine or audio system, so stopping and counting then
// do nothing.
AudioSystem* System() {
    Engine* e = Engine::TryGet();
    return e ? e->GetSystem<AudioSystem>() : nullptr;
}
}  // namespace

void AudioSource::Awake() { AudioSystem::Ensure(); }

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source: " + ToString());
        return;
    }
    AudioSystem& audio = AudioSystem::Ensure();
    // Replaces only the main voice; one-shots play on.
    if (mainVoice) audio.Stop(mainVoice);
    mainVoice = clip ? audio.Start(clip, this, 1, loop) : 0;
}

void AudioSource::Stop() {
    mainVoice = 0;
    // Ends the one-shots too, not just the main voice.
    if (AudioSystem* audio = System()) audio->StopAll(this);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) {
        Debug::LogWarning("PlayOneShot was called without a sound clip on " + ToString());
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source: " + ToString());
        return;
    }
    AudioSystem::Ensure().Start(oneShot, this, volumeScale, false);
}

bool AudioSource::isPlaying() const { return playingCount() > 0; }

int AudioSource::playingCount() const {
    AudioSystem* audio = System();
    return audio ? audio->VoiceCount(this) : 0;
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace zv
