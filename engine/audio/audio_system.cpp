/*
 * Keeps a list of playing voices and mirrors them onto mixer channels when a device is open. Start
 * adds a voice, fetches its decoded sound and claims a channel; FrameEnd drops finished voices,
 * refreshes the volumes and follows the application's pause. Whether something is playing is
 * answered from the list and the unscaled clock, so a voice with channel -1 still counts until its
 * end time.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include <SDL.h>
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer_library.h"
#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/time.h"

namespace zv {

namespace {
// A fixed budget of voices, made when the device opens: more made in play
// would allocate in the frame that needs them.
constexpr int kChannels = 32;

double Now() { return double(Time::unscaledTime()); }
}  // namespace

AudioSystem::AudioSystem() {
    voices.reserve(64);  // sounds started in play do not grow the book
    std::string unavailable;
    const MixerLibrary* lib = MixerLibrary::Get(unavailable);
    bool sdlReady = lib && (SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0);
    if (sdlReady && lib->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        mixer = lib;
        open = true;
        mixer->allocateChannels(kChannels);
        return;
    }
    openError = lib ? SDL_GetError() : unavailable;
    if (sdlReady) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Debug::LogWarning("Audio: no sound device (" + openError + "); the game plays silently");
}

AudioSystem::~AudioSystem() {
    if (!open) return;
    // Halting comes first so that no channel is still using a chunk when it is freed, and the
    // chunks go before the device closes.
    mixer->haltChannel(-1);
    for (auto& [path, chunk] : chunks) mixer->freeChunk(chunk);
    mixer->closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioSystem& AudioSystem::Ensure() { return Engine::Get().GetOrAddSystem<AudioSystem>(); }

void AudioSystem::FrameEnd() {
    Retire();
    ApplyVolumes();
    // Acts only on a change, and records it without a device too, so outputPaused answers the same
    // either way.
    if (Application::isPaused() != pausedOutput) {
        pausedOutput = Application::isPaused();
        if (open && pausedOutput) mixer->pause(-1);
        if (open && !pausedOutput) mixer->resume(-1);
    }
}

void AudioSystem::SceneUnloaded() {
    Retire();
    // Lets the next scene log the missing listener once more.
    warnedNoListener = false;
}

// Ids begin at 1, so the 0 returned for a missing clip never names a voice.
AudioSystem::VoiceId AudioSystem::Start(const AudioClipPtr& clip, AudioSource* owner, float volumeScale, bool loop) {
    if (!clip) return 0;
    Retire();
    Voice v;
    v.id = nextId++;
    v.clip = clip;
    v.owner = owner;
    // Tells a sound started without a source from one whose source has since gone; Retire ends
    // only the latter.
    v.hasOwner = owner != nullptr;
    v.volumeScale = volumeScale;
    v.loop = loop;
    // A 0.5 second clip started at 10.0 counts as playing until 10.5, whatever the mixer does.
    v.endsAt = Now() + clip->length();
    bool audible = Audible();
    if (!audible && !warnedNoListener && Engine::Get().FindObjectsOfType<AudioListener>().empty()) {
        warnedNoListener = true;
        Debug::LogWarning("Audio: no audio listener in the scene; sounds are not heard");
    }
    if (open) {
        if (Mix_Chunk* chunk = ChunkFor(*clip)) {
            v.channel = PlayOnChannel(chunk, loop);
            if (v.channel >= 0) {
                // The mixer reuses channels whose sound has ended; an older
                // voice on this channel is no longer heard.
                for (Voice& old : voices) {
                    if (old.channel == v.channel) old.channel = -1;
                }
                // A channel keeps the volume of its previous sound, so it is set right here
                // instead of waiting for FrameEnd. Adding 0.5 rounds to nearest: 0.8 of 128 is
                // 102.4, which gives 102.
                mixer->volume(v.channel, int(VolumeOf(v, audible) * MIX_MAX_VOLUME + 0.5f));
            }
        }
    }
    voices.push_back(std::move(v));
    return voices.back().id;
}

void AudioSystem::Stop(VoiceId voice) {
    auto it = std::find_if(voices.begin(), voices.end(), [&](const Voice& v) { return v.id == voice; });
    if (it == voices.end()) return;
    Halt(*it);
    voices.erase(it);
}

void AudioSystem::StopAll(const AudioSource* owner) {
    for (Voice& v : voices) {
        // The hasOwner test keeps a null owner from matching sounds that were started without a
        // source.
        if (v.hasOwner && v.owner.Get() == owner) Halt(v);
    }
    std::erase_if(voices, [&](const Voice& v) { return v.hasOwner && v.owner.Get() == owner; });
}

// Checks the end time itself, because an ended voice stays in the list until the next Retire.
bool AudioSystem::IsPlaying(VoiceId voice) const {
    double now = Now();
    return std::any_of(voices.begin(), voices.end(),
                       [&](const Voice& v) { return v.id == voice && (v.loop || now < v.endsAt); });
}

int AudioSystem::VoiceCount(const AudioSource* owner) const {
    double now = Now();
    return int(std::count_if(voices.begin(), voices.end(), [&](const Voice& v) {
        return v.hasOwner && v.owner.Get() == owner && (v.loop || now < v.endsAt);
    }));
}

bool AudioSystem::Audible() const {
    bool any = false;
    Engine::Get().ComponentsOfType<AudioListener>().ForEach([&](AudioListener* l) { any = any || l->enabled(); });
    return any;
}

float AudioSystem::EffectiveVolume(VoiceId voice) const {
    bool audible = Audible();
    for (const Voice& v : voices) {
        if (v.id == voice && IsPlaying(voice)) return VolumeOf(v, audible);
    }
    return 0;
}

// Voices that run out of time are dropped without a halt, their channels being left to finish by
// themselves. The halts come before the erase, which discards the channel numbers.
void AudioSystem::Retire() {
    double now = Now();
    for (Voice& v : voices) {
        // A source that is gone takes its sounds with it.
        if (v.hasOwner && !v.owner) Halt(v);
    }
    std::erase_if(voices, [&](const Voice& v) { return (!v.loop && now >= v.endsAt) || (v.hasOwner && !v.owner); });
}

float AudioSystem::VolumeOf(const Voice& v, bool audible) const {
    if (!audible) return 0;
    float source = 1;
    if (AudioSource* s = v.owner.Get()) source = s->mute ? 0 : s->volume;
    // Each factor is clamped before multiplying, so a large one cannot make up for a small one: a
    // source at 0.5 with a scale of 2 gives 0.5, not 1.
    return Clamp01(Clamp01(source) * Clamp01(v.volumeScale) * Clamp01(AudioListener::volume));
}

void AudioSystem::ApplyVolumes() {
    if (!open) return;
    bool audible = Audible();
    for (const Voice& v : voices) {
        if (v.channel >= 0) mixer->volume(v.channel, int(VolumeOf(v, audible) * MIX_MAX_VOLUME + 0.5f));
    }
}

// Loads each path once and keeps the chunk until the destructor frees it. A failure is remembered
// too, so a bad file is neither reopened nor warned about on every play.
Mix_Chunk* AudioSystem::ChunkFor(const AudioClip& clip) {
    if (auto it = chunks.find(clip.path()); it != chunks.end()) return it->second;
    if (failedChunks.count(clip.path())) return nullptr;
    // The 1 hands the stream to the mixer, which closes it after loading. A file that cannot be
    // opened gives a null stream, and the load then returns null as well.
    Mix_Chunk* chunk = mixer->loadWavRw(SDL_RWFromFile(clip.path().c_str(), "rb"), 1);
    if (!chunk) {
        failedChunks[clip.path()] = SDL_GetError();
        Debug::LogWarning("Audio: sound '" + clip.name() + "' cannot be played (" + SDL_GetError() + ")");
        return nullptr;
    }
    chunks[clip.path()] = chunk;
    return chunk;
}

int AudioSystem::PlayOnChannel(Mix_Chunk* chunk, bool loop) {
    // The tag -1 means any channel, and the result is -1 when all are busy.
    int channel = mixer->groupAvailable(-1);
    if (channel < 0) channel = ChannelToGiveWay();
    if (channel < 0) return -1;
    // A loop count of -1 repeats without end and 0 plays once; the last -1 sets no time limit.
    return mixer->playChannelTimed(channel, chunk, loop ? -1 : 0, -1);
}

// With every voice busy a new sound still plays: the one-shots give way in
// turn, a loop never does.
int AudioSystem::ChannelToGiveWay() {
    // Tries each channel at most once, going on from where the last call stopped: with a loop on
    // channel 31 it wraps round to 0. If loops hold all 32, the result is -1 and the new voice is
    // kept by time alone.
    for (int tried = 0; tried < kChannels; ++tried) {
        const int channel = nextToGiveWay;
        nextToGiveWay = (nextToGiveWay + 1) % kChannels;
        const bool looping =
            std::any_of(voices.begin(), voices.end(), [&](const Voice& v) { return v.loop && v.channel == channel; });
        if (!looping) {
            mixer->haltChannel(channel);
            return channel;
        }
    }
    return -1;
}

void AudioSystem::Halt(Voice& v) {
    if (open && v.channel >= 0) mixer->haltChannel(v.channel);
    // Forgetting the channel keeps a second Halt from cutting off another sound that has taken it
    // since.
    v.channel = -1;
}

}  // namespace zv
