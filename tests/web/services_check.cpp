// The service clients as the page runs them (no threads: requests from the
// event loop), against the loopback server of http_fetch_check.mjs in node:
// the analytics uploader keeps its events through a redirect and an
// unreachable collector and sends them all to one that takes them; the
// attribution client sends its ping with the key, and keeps one a redirect
// refuses; the remote-config client fetches and activates values, and a
// fetch still in flight when the client goes away ends cancelled. One line
// per case; exit status 1 when one does not hold.

#include <emscripten.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/build_settings.h"
#include "engine/base/paths.h"
#include "sdk/analytics/event_queue.h"
#include "sdk/analytics/event_uploader.h"
#include "sdk/attribution/attribution_client.h"
#include "sdk/attribution/ping_store.h"
#include "sdk/net/http_fetch.h"
#include "sdk/remoteconfig/remote_config_client.h"

namespace {

using namespace std::chrono_literals;

// Drives the service clients through a fixed list of timed steps on the event loop, checking each
// case after its requests have had time to finish. Script fills the list, and RunSteps runs one
// entry per timer callback and ends the program after the last. A step usually judges what the
// step before it started, then starts the next request, so the order and the waits matter. The
// clients, the fetch task and the server's record live at file scope because they must outlast the
// step that creates them.
std::string base;
int failures = 0;
int cases = 0;

void Verdict(const std::string& name, bool holds, const std::string& detail = "") {
    ++cases;
    if (!holds) ++failures;
    std::printf("%s %s%s%s\n", holds ? "ok  " : "FAIL", name.c_str(), holds ? "" : ": ", holds ? "" : detail.c_str());
}

// A script of steps, each run from the event loop after the previous one's
// wait: the clients need the loop to turn to make any progress.
struct Step {
    // Milliseconds between the end of the previous step and this one, which is the time the
    // previous step's requests get. The first step's value is not used, because main runs that
    // step directly.
    double waitMs;
    std::function<void()> run;
};
std::vector<Step> steps;
size_t nextStep = 0;

// Each call runs one step and schedules itself with the next step's wait. After the last step it
// schedules one more call with wait 0, which finds the list used up, prints the totals and exits.
void RunSteps(void* = nullptr) {
    if (nextStep == steps.size()) {
        std::printf("%d of %d cases failed\n", failures, cases);
        emscripten_force_exit(failures == 0 ? 0 : 1);
        return;
    }
    Step& step = steps[nextStep++];
    step.run();
    double wait = nextStep < steps.size() ? steps[nextStep].waitMs : 0;
    emscripten_async_call(RunSteps, nullptr, int(wait));
}

// What the server saw: {"path": [{"method", "body", "authorization"}, ...]}.
nlohmann::json seen;
// Holds the request past the return of AskServer, since the answer arrives on a later turn of the
// loop.
std::shared_ptr<zv::HttpFetch> seenCall;
void AskServer() {
    zv::HttpRequest request;
    request.url = base + "/seen";
    // Parsing with exceptions off turns a bad body into a discarded value. That value contains no
    // path, so the counts below read 0 instead of the callback throwing.
    seenCall =
        zv::HttpFetch::Start(request, [](zv::HttpResponse r) { seen = nlohmann::json::parse(r.body, nullptr, false); });
}
size_t SeenCount(const std::string& path) { return seen.contains(path) ? seen[path].size() : 0; }
// Sums events over all requests to the path, so the split into batches does not matter: bodies
// with 2 and 1 events give 3. An event sent twice counts twice.
size_t EventsSeen(const std::string& path) {
    size_t events = 0;
    if (!seen.contains(path)) return 0;
    for (const auto& request : seen[path]) {
        auto body = nlohmann::json::parse(request.value("body", ""), nullptr, false);
        if (body.is_object() && body.contains("events")) events += body["events"].size();
    }
    return events;
}

std::unique_ptr<zv::EventQueue> queue;
std::unique_ptr<zv::EventUploader> uploader;
std::unique_ptr<zv::attribution::AttributionClient> attribution;
std::unique_ptr<zv::RemoteConfigClient> config;
zv::Task<zv::Unit> fetch;
const std::string kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

// A path starting with "http" is used whole as the endpoint; anything else is appended to base.
// The queue file must be the one the first step opens.
zv::AnalyticsSettings Collector(const std::string& path) {
    zv::AnalyticsSettings s;
    s.endpoint = path.rfind("http", 0) == 0 ? path : base + path;
    s.queueFile = "/check/queue.db";
    // Both retry delays are well under the 400 and 600 ms the steps allow.
    s.retryBase = 50ms;
    s.retryMax = 200ms;
    s.timeoutMs = 2000;
    return s;
}

void Uploader(const std::string& path) {
    // Destroys the old uploader first; assignment alone would build the new one while the old
    // still worked on the same queue.
    uploader.reset();
    uploader = std::make_unique<zv::EventUploader>(*queue, Collector(path), "instance-1");
}

zv::RemoteConfigSettings ConfigAt(const std::string& path) {
    zv::RemoteConfigSettings s;
    s.endpoint = base + path;
    s.timeoutMs = 5000;
    s.stateFile = "/check/remote_config.json";
    return s;
}

void Script() {
    std::filesystem::create_directories("/check");
    zv::Paths::SetDataDir("/check");
    steps.push_back({0, [] {
                         queue = std::make_unique<zv::EventQueue>("/check/queue.db", 100);
                         for (int i = 0; i < 3; ++i)
                             queue->Push("level_up", "{\"level\":" + std::to_string(i) + "}", i);
                         Uploader("/collect/redirect");
                         uploader->Wake();
                     }});
    steps.push_back({600, [] {
                         Verdict("analytics: a redirect keeps the events", queue->Count() == 3,
                                 std::to_string(queue->Count()) + " queued");
                         Uploader("http://127.0.0.1:9/collect");
                         uploader->Wake();
                     }});
    steps.push_back({400, [] {
                         Verdict("analytics: an unreachable collector keeps the events", queue->Count() == 3,
                                 std::to_string(queue->Count()) + " queued");
                         Uploader("/collect/ok");
                         uploader->Wake();
                     }});
    // Asking is a step of its own, because the answer can only be read after the loop has turned.
    steps.push_back({600, AskServer});
    steps.push_back({200, [] {
                         // An empty queue alone could also mean lost events, and a count above 3
                         // would show repeats, so both are checked.
                         Verdict("analytics: the collector gets every event once and the queue empties",
                                 queue->Count() == 0 && EventsSeen("/collect/ok") == 3,
                                 std::to_string(queue->Count()) + " queued, " +
                                     std::to_string(EventsSeen("/collect/ok")) + " received");
                         // At least one, not exactly one, since the uploader may have retried
                         // while it lived.
                         Verdict("analytics: the redirect was asked and not followed",
                                 SeenCount("/collect/redirect") >= 1 && SeenCount("/collect/elsewhere") == 0);
                         uploader.reset();
                         // The client is given only the key, so the endpoint has to be in the
                         // build settings before it is built.
                         zv::BuildSettings::Set({{"attribution", {{"endpoint", base + "/ping/ok"}}}});
                         attribution = std::make_unique<zv::attribution::AttributionClient>(kKey);
                         attribution->Connect();
                     }});
    steps.push_back({500, AskServer});
    steps.push_back({200, [] {
                         // The count is tested first, so the index below is reached only when one
                         // request exists.
                         bool keyed = SeenCount("/ping/ok") == 1 &&
                                      seen["/ping/ok"][0].value("authorization", "") == "Bearer " + kKey;
                         Verdict("attribution: the ping is sent once, with the key", keyed,
                                 std::to_string(SeenCount("/ping/ok")) + " received");
                         // The client goes before a separate store reads its file. The next case
                         // expects exactly one kept ping, which relies on this store being empty.
                         attribution.reset();
                         Verdict("attribution: nothing kept once accepted",
                                 zv::attribution::PingStore(zv::attribution::PingStore::PathFor(kKey)).Pings().empty());
                         zv::BuildSettings::Set({{"attribution", {{"endpoint", base + "/ping/redirect"}}}});
                         attribution = std::make_unique<zv::attribution::AttributionClient>(kKey);
                         attribution->Connect();
                     }});
    steps.push_back(
        {500, [] {
             attribution.reset();
             size_t kept = zv::attribution::PingStore(zv::attribution::PingStore::PathFor(kKey)).Pings().size();
             Verdict("attribution: a redirected ping is kept for later", kept == 1, std::to_string(kept) + " kept");
             config = std::make_unique<zv::RemoteConfigClient>(ConfigAt("/config"));
             fetch = config->FetchAsync(0s);
         }});
    steps.push_back({500, [] {
                         // Activation is tried only after a successful fetch, and must come before
                         // the value is read.
                         bool activated = fetch.IsCompletedSuccessfully() && config->ActivateFetched() &&
                                          config->GetValue("ns_greeting").Text() == "hello";
                         Verdict("remote config: fetched and activated", activated,
                                 fetch.IsCompleted() ? fetch.Error() : "still running");
                         config = std::make_unique<zv::RemoteConfigClient>(ConfigAt("/silent"));
                         fetch = config->FetchAsync(0s);
                     }});
    // 200 ms is far below the 5000 ms timeout, so the fetch has not timed out by itself when the
    // client is destroyed.
    steps.push_back({200, [] {
                         config.reset();
                         // Checked without a turn of the loop in between, so the client's
                         // destruction itself must complete the task as cancelled.
                         Verdict("remote config: a fetch in flight ends cancelled with its client", fetch.IsCanceled(),
                                 fetch.IsCompleted() ? fetch.Error() : "still running");
                     }});
}

}  // namespace

// Exit status 2 means a missing argument, as distinct from 1 for failed cases.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: services_check BASE_URL\n");
        return 2;
    }
    base = argv[1];
    Script();
    RunSteps();
    // Leaves main with the runtime alive, so that the timer set by RunSteps can still fire.
    emscripten_exit_with_live_runtime();
}
