#pragma once
// Where the game is heard from, usually on the main camera. While no
// active, enabled listener is loaded nothing is heard: disabling it mutes
// every sound (they keep playing, silently).

#include "engine/core/component.h"

namespace zv {

class AudioListener : public Component {
public:
    // The master volume of everything heard, 0..1.
    static float volume;

    void Awake() override;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterAudioListenerType();

}  // namespace zv
