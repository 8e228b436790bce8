// Input scripts given with --input.
#include "engine/input/scripted_input.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zv::fuzz::QuietOnce();
    std::vector<zv::ScriptedEvent> events;
    std::string error;
    // A refused script is a normal outcome, so the result and error go unread; only a crash
    // counts.
    zv::ScriptedInput::Parse(zv::fuzz::Text(data, size), "fuzz.jsonl", events, error);
    return 0;
}
