// A remote-configuration server's answer.
#include "fuzz_support.h"
#include "sdk/remoteconfig/config_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zv::fuzz::QuietOnce();
    std::string error;
    // Values and error are dropped: the run only has to end without a crash.
    zv::ParseConfigValues(zv::fuzz::Text(data, size), &error);
    return 0;
}
