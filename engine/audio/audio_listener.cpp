/*
 * Makes sure the audio system exists once a listener awakes, and stores the master volume.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/registry.h"

namespace zv {

float AudioListener::volume = 1;

void RegisterAudioListenerType() { RegisterType<AudioListener>("AudioListener"); }

void AudioListener::Awake() { AudioSystem::Ensure(); }

}  // namespace zv
