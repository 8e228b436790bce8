#pragma once
// Sets up paths, log, settings and the engine from the options, loads the
// first scene and runs frames until told to stop.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "engine/core/engine.h"

namespace zv {

// Extensions of a run (an autoplay bot, a summary at the end): called with
// the engine once its systems are up, and at the end of the run.
struct RunHooks {
    std::vector<std::function<void(Engine&, const Options&)>> started;
    std::vector<std::function<void(Engine&, const Options&)>> finished;
    static RunHooks& Get();
};

// The exit status: 0 on success, 1 when the game could not run, 2 for bad
// input given on the command line (flags, input script).
int RunGame(const Options& options, const char* argv0);

// SIGINT and SIGTERM ask for a normal end (status 0): the frame in progress
// finishes, then the run ends as if its frames were done. main installs
// them first of all, so that a signal during start-up ends the run cleanly
// too; SDL, started later, then leaves them to us.
void InstallStopSignals();

// The content folder: given (by --assets or ZOLVEY_ASSETS), else "assets"
// beside the program at exePath, else its installed share folder
// (<prefix>/share/zolvey beside <prefix>/bin). "" with error naming every
// place looked at when none holds a build.json.
std::string FindAssetsDir(const std::string& given, const std::string& exePath, std::string& error);

}  // namespace zv
