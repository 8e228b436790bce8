/*
 * Carries one run of the game from parsed options to an exit status. It settles the folders, the
 * log, the seed and the replay files first, then picks a frame driver, builds the engine, loads
 * the first scene and hands control to the frame loop. Before each frame it asks whether the run
 * should end; once it should, the driver is closed and the finish hooks run. A stop signal only
 * sets a flag that this check reads, so an interrupted run ends by the same path.
 */
#include "app/game_app.h"

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/frame_driver.h"
#include "app/frame_loop.h"
#include "app/frame_times.h"
#include "app/launch_timings.h"
#include "engine/base/application.h"
#include "engine/base/build_settings.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/random.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/ui_system.h"

namespace zv {

// Built on first use, so hooks can be added before the run without depending on the order in which
// globals are set up.
RunHooks& RunHooks::Get() {
    static RunHooks hooks;
    return hooks;
}

std::string FindAssetsDir(const std::string& given, const std::string& exePath, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With an error_code a missing or unreadable folder does not throw; it simply counts as
    // holding no content.
    auto holdsContent = [&](const fs::path& dir) { return fs::is_regular_file(dir / "build.json", ec); };
    std::vector<fs::path> candidates;
    std::string from;
    // A given folder is the only candidate: without a build.json in it the search fails rather
    // than quietly using other content.
    if (!given.empty()) {
        candidates.push_back(given);
        from = " (given by --assets or ZOLVEY_ASSETS)";
    } else {
        // Only beside the program or in its installed share folder: a folder
        // above it or the working directory may be anyone's to write.
        fs::path dir = fs::path(exePath).parent_path();
        // For /usr/bin/zolvey this tries /usr/bin/assets, then /usr/share/zolvey.
        candidates = {dir / "assets", dir.parent_path() / "share" / "zolvey"};
    }
    std::string looked;
    for (const auto& dir : candidates) {
        if (holdsContent(dir)) return dir.string();
        looked += (looked.empty() ? "" : ", ") + dir.string();
    }
    error = "no content found (no build.json in " + looked + ")" + from +
            "; give the content folder with --assets DIR or ZOLVEY_ASSETS";
    return "";
}

std::string ProgramPath(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // On Linux this link names the running program even when it was started through PATH and
    // argv[0] holds no folder; argv[0] serves only when the link cannot be read.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    return exe.string();
}

namespace {

// Written inside a signal handler, hence this type; 0 means that no signal has come.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) { stopSignal = signal; }

// A paused stretch stops game time; it still counts towards --seconds at its
// real length, or a run whose script pauses and never resumes would not end.
double pausedSeconds = 0;

void CountPausedFrame() {
    // If a run with --seconds 10 spends 3 seconds paused, it ends when game time reaches 7.
    if (Application::isPaused()) pausedSeconds += Time::unscaledDeltaTime();
}

bool ReachedEnd(const Options& o) {
    if (stopSignal != 0) {
        Debug::Log(std::string("Stopping: ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM") + " received");
        return true;
    }
    if (Application::quitRequestedFlag()) return true;
    if (o.frames > 0 && Time::frameCount() >= o.frames) return true;
    // The tiny allowance absorbs rounding: 60 frames of 1/60 s can add up to just under 1, which
    // would cost an extra frame.
    if (o.seconds > 0 && Time::timeAsDouble() + pausedSeconds + 1e-9 >= o.seconds) return true;
    return false;
}

std::string FirstScene(Engine& engine, const Options& o, std::string& error) {
    std::string buildFile = Paths::Asset("build.json");
    // The list is loaded even when --scene names a scene, but a failure then does not matter: the
    // error is cleared and the named scene is used.
    bool listOk = engine.Scenes().LoadBuildList(buildFile, o.list, error);
    if (!o.scene.empty()) {
        error.clear();
        return o.scene;
    }
    if (!listOk) return {};
    if (engine.Scenes().BuildList().empty()) {
        error = buildFile + ": scene list '" + o.list + "' is empty";
        return {};
    }
    return engine.Scenes().BuildList().front();
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    // The handler stays installed after the first signal, so a second Ctrl+C only sets the flag
    // again.
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int RunGame(const Options& o, const char* argv0) {
    std::string error;
    const char* fromEnv = std::getenv("ZOLVEY_ASSETS");
    // --assets wins; the environment variable counts only when the option is empty.
    std::string assets =
        FindAssetsDir(o.assetsDir.empty() && fromEnv ? fromEnv : o.assetsDir, ProgramPath(argv0), error);
    if (assets.empty()) {
        std::fprintf(stderr, "zolvey: %s\n", error.c_str());
        return 1;
    }
    Paths::SetAssetsDir(assets);
    if (!o.dataDir.empty()) {
        Paths::SetDataDir(o.dataDir);
    } else if (Paths::DefaultDataDir().empty()) {
        std::fprintf(stderr, "zolvey: %s\n", Paths::NoDataDirReason().c_str());
        return 1;
    }
    std::shared_ptr<FileSink> fileSink;
    if (!o.logFile.empty()) {
        fileSink = std::make_shared<FileSink>(o.logFile);
        if (!fileSink->IsOpen()) {
            std::fprintf(stderr, "zolvey: cannot write the log file '%s'\n", o.logFile.c_str());
            // 2 is returned for a log, input or frame-times file that cannot be used, 1 for the
            // other failures here.
            return 2;
        }
        Debug::AddSink(fileSink);
    }
    // Seeded before the engine and the first scene exist, so random numbers drawn while loading
    // follow the seed too.
    Random::InitState(o.seed);
    BuildSettings::Load();
    Screen::SetSize(o.width, o.height);
    // Headless runs are heard by no one: skip the sound device search.
    if (o.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::vector<ScriptedEvent> script;
    if (!o.input.empty() && !ScriptedInput::Load(o.input, script, error)) {
        std::fprintf(stderr, "zolvey: input script refused: %s\n", error.c_str());
        return 2;
    }

    std::vector<float> frameTimes;
    if (!o.frameTimes.empty() && !LoadFrameTimes(o.frameTimes, frameTimes, error)) {
        std::fprintf(stderr, "zolvey: frame times refused: %s\n", error.c_str());
        return 2;
    }

    LaunchTimings::Get().Mark("start-up");
    std::unique_ptr<FrameDriver> driver =
        o.headless ? MakeHeadlessDriver(std::move(frameTimes)) : MakeWindowDriver(o, error);
    if (!driver) {
        std::fprintf(stderr, "zolvey: %s\n", error.c_str());
        return 1;
    }

    int status = 0;
    {
        // The block destroys the engine before the stored preferences are closed and the log file
        // is detached, so both are still there during its shutdown.
        Engine engine;
        auto& input = engine.GetOrAddSystem<InputSystem>();
        // Immediate-mode labels are drawn by the UI pass even in scenes without a canvas.
        engine.GetOrAddSystem<UISystem>();
        if (!script.empty()) input.AddSource(std::make_unique<ScriptedInput>(std::move(script)));
        if (!driver->Open(engine, o, error)) {
            std::fprintf(stderr, "zolvey: %s\n", error.c_str());
            return 1;
        }
        LaunchTimings::Get().MarkDisplayOpened(engine);
        // Hooks run before the first scene loads, so that a system they add is also told of that
        // scene, as the --fps readout needs.
        for (auto& hook : RunHooks::Get().started) hook(engine, o);

        std::string first = FirstScene(engine, o, error);
        if (first.empty() || !engine.Scenes().LoadNow(engine, first, error)) {
            std::fprintf(stderr, "zolvey: %s\n", error.c_str());
            return 1;
        }
        LaunchTimings::Get().Mark("scene load");
        auto frame = [&] {
            // The end is tested before a frame runs; the pause is counted after it, from that
            // frame's own duration.
            if (ReachedEnd(o) || !driver->RunFrame(engine)) return false;
            CountPausedFrame();
            return true;
        };
        auto finished = [&] {
            // A failed close turns the status into 1 but does not keep the finish hooks from
            // running.
            if (!driver->Close(engine, o, error)) {
                std::fprintf(stderr, "zolvey: %s\n", error.c_str());
                status = 1;
            }
            for (auto& hook : RunHooks::Get().finished) hook(engine, o);
        };
        // Both lambdas refer to locals of this function, which must live until finished has run.
        // In the browser this call does not return, so the lines after it run only on the desktop.
        RunFrameLoop(frame, finished);
    }
    PlayerPrefs::Close();
    if (fileSink) Debug::RemoveSink(fileSink);
    return status;
}

}  // namespace zv
