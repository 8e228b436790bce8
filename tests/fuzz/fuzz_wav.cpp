// WAV sound files: the layout check, then the decoder.
#include "engine/audio/audio_clip.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zv::fuzz::QuietOnce();
    std::string error;
    zv::AudioClip::FromWavBytes("fuzz", "fuzz.wav", zv::fuzz::Text(data, size), error);
    return 0;
}
