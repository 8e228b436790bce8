#pragma once
// SDL2_mixer, opened when the first sound system starts rather than when
// the program does: with its decoders (MIDI, FLAC, MP3, Opus and what they
// bring) it is a fifth of the libraries a launch would load, and the first
// frame plays no sound. Its header gives the types and constants; the calls
// go through this table.

#include <SDL_mixer.h>

#include <string>

namespace zv {

struct MixerLibrary {
    int (*openAudio)(int frequency, Uint16 format, int channels, int chunkSize) = nullptr;
    void (*closeAudio)() = nullptr;
    int (*allocateChannels)(int count) = nullptr;
    Mix_Chunk* (*loadWavRw)(SDL_RWops* source, int freeSource) = nullptr;
    void (*freeChunk)(Mix_Chunk* chunk) = nullptr;
    int (*playChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks) = nullptr;
    int (*haltChannel)(int channel) = nullptr;
    int (*groupAvailable)(int tag) = nullptr;
    int (*volume)(int channel, int volume) = nullptr;
    void (*pause)(int channel) = nullptr;
    void (*resume)(int channel) = nullptr;

    // Opened once, by the first caller; nullptr when it cannot be, and
    // `error` says why.
    static const MixerLibrary* Get(std::string& error);
};

}  // namespace zv
