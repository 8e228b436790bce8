#include "engine/audio/mixer_library.h"

namespace zv {

// The page loads everything at once anyway: SDL2_mixer is linked in, and
// its table points at its calls directly.
const MixerLibrary* MixerLibrary::Get(std::string&) {
    static const MixerLibrary linked = [] {
        MixerLibrary a;
        a.openAudio = Mix_OpenAudio;
        a.closeAudio = Mix_CloseAudio;
        a.allocateChannels = Mix_AllocateChannels;
        a.loadWavRw = Mix_LoadWAV_RW;
        a.freeChunk = Mix_FreeChunk;
        a.playChannelTimed = Mix_PlayChannelTimed;
        a.haltChannel = Mix_HaltChannel;
        a.groupAvailable = Mix_GroupAvailable;
        a.volume = Mix_Volume;
        a.pause = Mix_Pause;
        a.resume = Mix_Resume;
        return a;
    }();
    return &linked;
}

}  // namespace zv
