#include <cstdio>
#include <memory>

#include "app/command_line.h"
#include "app/game_app.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
    zv::Options options;
    std::string error;
    if (!zv::ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "zolvey: %s\n\n%s", error.c_str(), zv::Usage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", zv::Usage().c_str());
        return 0;
    }
    zv::Debug::AddSink(std::make_shared<zv::ConsoleSink>());
    if (options.command == "analytics") {
        std::fprintf(stderr, "zolvey: the analytics command is not in this build\n");
        return 1;
    }
    return zv::RunGame(options, argv[0]);
}
