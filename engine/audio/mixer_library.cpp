/*
 * Opens the mixer's shared library at run time and fills the function table by symbol name. The
 * first Get runs Open under a once flag; later calls reuse that result, whether it is the table or
 * the error text.
 */
#include "engine/audio/mixer_library.h"

#include <dlfcn.h>

#include <mutex>

namespace zv {

namespace {

// SDL2_mixer's name for every 2.x version.
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

struct Loaded {
    MixerLibrary api;
    std::string error;
    bool ready = false;
};

template <typename Fn>
bool Find(void* handle, const char* name, Fn& fn, std::string& error) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    // Only the first missing name is recorded, as later ones find the text already filled.
    if (!fn && error.empty()) error.append(kLibraryName).append(" has no ").append(name);
    return fn != nullptr;
}

void Open(Loaded& l) {
    // Never closed: the process keeps it to the end, as it would a linked library.
    void* h = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        // dlerror can return null, which must not be appended to a string.
        l.error.append("cannot open ").append(kLibraryName).append(": ").append(why ? why : "?");
        return;
    }
    MixerLibrary& a = l.api;
    std::string& e = l.error;
    l.ready = Find(h, "Mix_OpenAudio", a.openAudio, e) & Find(h, "Mix_CloseAudio", a.closeAudio, e) &
              Find(h, "Mix_AllocateChannels", a.allocateChannels, e) & Find(h, "Mix_LoadWAV_RW", a.loadWavRw, e) &
              Find(h, "Mix_FreeChunk", a.freeChunk, e) & Find(h, "Mix_PlayChannelTimed", a.playChannelTimed, e) &
              Find(h, "Mix_HaltChannel", a.haltChannel, e) & Find(h, "Mix_Volume", a.volume, e) &
              Find(h, "Mix_Pause", a.pause, e) & Find(h, "Mix_Resume", a.resume, e);
}

std::once_flag opening;
Loaded loaded;  // written once, inside `opening`

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& error) {
    // Callers arriving during the opening wait here for it to finish. A failed opening is not
    // tried again.
    std::call_once(opening, [] { Open(loaded); });
    if (!loaded.ready) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace zv
