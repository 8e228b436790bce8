// The build settings file, and the typed reads the services make of it.
#include "engine/base/build_settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zv::fuzz::QuietOnce();
    zv::BuildSettings::LoadFrom(zv::fuzz::ScratchFile("build_settings.json", data, size));
    for (const char* key : {"productName", "attribution.endpoint", "analytics.endpoint", "remoteConfig.endpoint",
                            "ads.appKey", "analytics.maxQueuedEvents"}) {
        zv::BuildSettings::String(key);
        zv::BuildSettings::Number(key);
        zv::BuildSettings::Bool(key);
    }
    return 0;
}
