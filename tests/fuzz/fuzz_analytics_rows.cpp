// Rows of the analytics queue as they are read back and sent: names,
// stored parameter texts, time stamps and user properties of any content.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "sdk/analytics/event_queue.h"
#include "sdk/analytics/event_uploader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zv::fuzz::QuietOnce();
    FuzzedDataProvider in(data, size);
    zv::EventQueue queue(":memory:", 50);
    std::map<std::string, std::string> properties;
    while (in.remaining_bytes() > 0) {
        std::string name = in.ConsumeRandomLengthString(64);
        if (in.ConsumeBool()) {
            properties[name] = in.ConsumeRandomLengthString(64);
            continue;
        }
        std::string params = in.ConsumeRandomLengthString(512);
        queue.Push(name, params, in.ConsumeIntegral<int64_t>());
    }
    for (const auto& [k, v] : properties) queue.SetUserProperty(k, v);
    zv::EventUploader::BatchBody("fuzz", queue.UserProperties(), queue.Oldest(100));
    return 0;
}
