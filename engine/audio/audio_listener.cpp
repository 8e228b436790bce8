#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/registry.h"

namespace zv {

float AudioListener::volume = 1;

static const Registration<AudioListener> reg("AudioListener");

void AudioListener::Awake() { AudioSystem::Ensure(); }

}  // namespace zv
