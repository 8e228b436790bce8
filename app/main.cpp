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
#include "engine/base/log.h"
#include "sdk/analytics/analytics_client.h"
#include "sdk/attribution/attribution_client.h"
#include "sdk/net/http_client.h"
#include "sdk/remoteconfig/worker_pool.h"
#include "services/ad_overlay.h"

int main(int argc, char** argv) {
    zv::LaunchTimings::Get().Start();
    // The analytics listing has options of its own (--json, --limit).
    if (argc > 1 && std::strcmp(argv[1], "analytics") == 0) return zv::RunAnalyticsCommand(argc - 1, argv + 1);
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
    zv::attribution::AttributionClient::ResetInstances();
    zv::AnalyticsClient::SetShared(nullptr);
    return status;
}
