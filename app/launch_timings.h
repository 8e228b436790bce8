#pragma once
// With --timings the log gets one line with how long each phase of the
// launch took, from the process's start to the end of its first frame.

#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"

namespace zv {

class Engine;

class LaunchTimings {
public:
    static LaunchTimings& Get();
    // The first moment of main(): the time before it (the program and its
    // libraries loaded and linked) is read from the process's start time.
    void Start();
    // The phase that ends now.
    void Mark(const char* phase);
    // A phase measured elsewhere, of this many milliseconds, ending now.
    void Add(const char* phase, double ms);
    // The driver has opened: the display's own phases, then the rest.
    void MarkDisplayOpened(Engine& engine);
    // "Timings: before main 10 ms, ...; launch to first frame N ms".
    std::string Report() const;

private:
    double Now() const;
    double started = 0, last = 0, beforeMain = 0;
    std::vector<std::pair<std::string, double>> phases;
};

// Logs the line at the end of the first frame when the options ask for it.
void InstallTimingsHooks();

}  // namespace zv
