#include "engine/audio/mixer_library.h"

#include <mutex>

#include "engine/base/runtime_library.h"

namespace zv {

namespace {

// SDL2_mixer's name for every 2.x version.
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

struct Loaded {
    MixerLibrary api;
    std::string error;
    bool ready = false;
};

void Open(Loaded& l) {
    RuntimeLibrary lib(kLibraryName);
    MixerLibrary& a = l.api;
    lib.Find("Mix_OpenAudio", a.openAudio);
    lib.Find("Mix_CloseAudio", a.closeAudio);
    lib.Find("Mix_AllocateChannels", a.allocateChannels);
    lib.Find("Mix_LoadWAV_RW", a.loadWavRw);
    lib.Find("Mix_FreeChunk", a.freeChunk);
    lib.Find("Mix_PlayChannelTimed", a.playChannelTimed);
    lib.Find("Mix_HaltChannel", a.haltChannel);
    lib.Find("Mix_Volume", a.volume);
    lib.Find("Mix_Pause", a.pause);
    lib.Find("Mix_Resume", a.resume);
    l.ready = lib.ok();
    l.error = lib.error();
}

std::once_flag opening;
Loaded loaded;  // written once, inside `opening`

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& error) {
    std::call_once(opening, [] { Open(loaded); });
    if (!loaded.ready) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace zv
