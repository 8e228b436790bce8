#pragma once
// Plays the level game's one-shot sounds. The first one started keeps
// serving every later level scene; the copies those scenes bring remove
// themselves.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace zv {

class AudioSource;

class soundmanager : public Component {
public:
    Ref<AudioSource> _As;
    AudioClipPtr levelcomplete;
    AudioClipPtr groundHit;
    AudioClipPtr finishLineTouch;
    AudioClipPtr coinsEarnCube;
    AudioClipPtr coin;

    static inline Ref<soundmanager> instance;

    // Plays the clip once on top of whatever is sounding.
    void playmysound(const AudioClipPtr& sound);

    void Start() override;
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterSoundmanagerType();

}  // namespace zv
