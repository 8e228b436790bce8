#pragma once
// Plays sound clips. Play starts the source's own clip (again from the
// start when it is already playing), looping when loop is set; PlayOneShot
// plays another clip once on top of whatever the source is playing, so
// quick repeats overlap. Stop, disabling or destroying the source ends all
// of its sounds.
//
// In a scene: {"type": "AudioSource", "clip": "coin", "volume": 0.8,
//              "loop": false, "playOnAwake": false}

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace zv {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1;  // 0..1
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);

    // The own clip or a one-shot is still sounding.
    bool isPlaying() const;
    // How many of this source's sounds are playing now.
    int playingCount() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    uint64_t mainVoice = 0;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterAudioSourceType();

}  // namespace zv
