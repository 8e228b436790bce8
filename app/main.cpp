#include <cstdio>
#include <cstring>
#include <memory>

#include "app/analytics_command.h"
#include "app/command_line.h"
#include "app/fps_option.h"
#include "app/game_app.h"
#include "app/game_modes.h"
#include "app/launch_timings.h"
#include "engine/base/build_info.h"
#include "engine/base/display_locale.h"
#include "engine/base/log.h"
#include "sdk/analytics/analytics_client.h"
#include "sdk/attribution/attribution_client.h"
#include "sdk/net/http_client.h"
#include "sdk/remoteconfig/remote_config_client.h"
#include "sdk/remoteconfig/worker_pool.h"
#include "services/ad_overlay.h"

int main(int argc, char** argv) {
    zv::LaunchTimings::Get().Start();
    // The analytics listing has options of its own (--json, --limit), and
    // signals keep their default action there.
    if (argc > 1 && std::strcmp(argv[1], "analytics") == 0) return zv::RunAnalyticsCommand(argc - 1, argv + 1);
    // Before anything else of the game's start-up: a stop asked for at any
    // time from here on ends the run cleanly, with status 0.
    zv::InstallStopSignals();
    zv::DisplayLocale::SetFromEnvironment();
    zv::Options options;
    std::string error;
    if (!zv::ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "zolvey: %s\n\n%s", error.c_str(), zv::Usage().c_str());
        return 2;
    }
    if (options.version) {
        std::printf("zolvey %s\n", zv::BuildInfo::Describe().c_str());
        return 0;
    }
    if (options.help) {
        std::printf("%s", zv::Usage().c_str());
        return 0;
    }
    zv::Debug::AddSink(std::make_shared<zv::ConsoleSink>());
    zv::InstallAutoplayHooks();
    zv::InstallFpsHooks();
    zv::InstallTimingsHooks();
    zv::RegisterGameModeTypes();
    zv::AdOverlay::Install();
    zv::NetworkLibrary network;
    int status = zv::RunGame(options, argv[0]);
    // Every worker that may send a request ends before the network library goes.
    zv::WorkerPool::Shutdown();
    // A fetch still in flight (a stop during start-up) is cancelled and its
    // thread joined here: left to the exit handlers it would still be
    // setting up TLS while they tear it down.
    zv::RemoteConfigClient::SetShared(nullptr);
    zv::attribution::AttributionClient::ResetInstances();
    zv::AnalyticsClient::SetShared(nullptr);
    return status;
}
