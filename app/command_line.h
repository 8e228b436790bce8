#pragma once
// The command line of the zolvey program.

#include <cstdint>
#include <string>

namespace zv {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string scene;          // one scene instead of the scene list
    std::string list = "road";  // which list of assets/build.json
    long frames = -1;           // stop after this many frames
    double seconds = -1;        // or this much game time
    std::string input;          // input script to replay
    std::string frameTimes;     // headless: frame durations to replay, one a line
    uint64_t seed = 1;
    std::string dataDir;
    std::string assetsDir;
    std::string logFile;
    int width = 540, height = 960;
    std::string screenshot;  // PNG of the last frame
    bool autoplay = false;
    bool fps = false;      // frame-rate readout in every scene
    bool timings = false;  // log the launch's phases after the first frame
};

// Parses argv; false with a message naming the bad flag.
bool ParseCommandLine(int argc, char** argv, Options& out, std::string& error);
std::string Usage();

}  // namespace zv
