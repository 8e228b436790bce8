// The attribution client's unsent session pings in the data folder.
#include "fuzz_support.h"
#include "sdk/attribution/ping_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zv::fuzz::QuietOnce();
    std::string path = zv::fuzz::ScratchFile("attribution_pings.json", data, size);
    {
        zv::attribution::PingStore store(path);
        if (!store.Pings().empty()) store.RemoveFirst();
        store.Add({{1700000000, "0.9.0"}});
    }
    zv::fuzz::ClearScratch();
    return 0;
}
