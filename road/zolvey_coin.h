#pragma once
// A pooled coin: collected once by the runner, with a sound and an
// animation, and back in the pool 0.2 s later.

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace zv {

class AudioSource;

class ZolveyCoin : public Component {
public:
    AudioClipPtr collectSound;
    Ref<AudioSource> audioSource;
    int32_t value = 1;
    bool got = false;

    void init() { got = false; }
    Routine RecycleDelay();

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterZolveyCoinType();

}  // namespace zv
