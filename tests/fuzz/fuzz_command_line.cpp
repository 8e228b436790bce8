// The command line: the input split at zero bytes into arguments.
#include <vector>

#include "app/command_line.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"zolvey"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    // The last piece has no zero byte after it. Even empty input therefore gives one empty
    // argument after the program name.
    args.push_back(current);
    std::vector<char*> argv;
    // Pointers are taken once args has stopped growing, since growth could move the strings.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    zv::Options options;
    std::string error;
    zv::ParseCommandLine(int(args.size()), argv.data(), options, error);
    return 0;
}
