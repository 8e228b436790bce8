// The remote configuration's saved state in the data folder.
#include "fuzz_support.h"
#include "sdk/remoteconfig/config_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zv::fuzz::QuietOnce();
    std::string path = zv::fuzz::ScratchFile("remote_config_state.json", data, size);
    zv::ConfigStore store(path);
    if (auto state = store.Load()) store.Save(*state);
    zv::fuzz::ClearScratch();
    return 0;
}
