/*
 * Fills the mixer's function table from a shared library through RuntimeLibrary. Open does the
 * lookups, and the OpenedOnce object that is given it answers Get.
 */
#include "engine/audio/mixer_library.h"

#include "engine/base/runtime_library.h"

namespace zv {

namespace {

// SDL2_mixer's name for every 2.x version.
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

// The returned text is the only word the caller gets on how the lookups went, since their results
// are not looked at here.
std::string Open(MixerLibrary& a) {
    RuntimeLibrary lib(kLibraryName);
    lib.Find("Mix_OpenAudio", a.openAudio);
    lib.Find("Mix_CloseAudio", a.closeAudio);
    lib.Find("Mix_AllocateChannels", a.allocateChannels);
    lib.Find("Mix_LoadWAV_RW", a.loadWavRw);
    lib.Find("Mix_FreeChunk", a.freeChunk);
    lib.Find("Mix_PlayChannelTimed", a.playChannelTimed);
    lib.Find("Mix_HaltChannel", a.haltChannel);
    lib.Find("Mix_GroupAvailable", a.groupAvailable);
    lib.Find("Mix_Volume", a.volume);
    lib.Find("Mix_Pause", a.pause);
    lib.Find("Mix_Resume", a.resume);
    return lib.error();
}

OpenedOnce<MixerLibrary> mixerLibrary(Open);

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& error) { return mixerLibrary.Get(error); }

}  // namespace zv
