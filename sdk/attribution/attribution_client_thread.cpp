// The desktop's pings: a worker thread of the object's own takes each round
// of connects and sends the kept pings, blocking in each request.

#include "engine/base/build_settings.h"
#include "sdk/attribution/attribution_client.h"
#include "sdk/net/http_client.h"

namespace zv::attribution {

AttributionClient::~AttributionClient() {
    std::deque<Ping> unsent;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        unsent.swap(pending);
    }
    cancel = true;
    wake.notify_all();
    if (worker.joinable()) worker.join();
    // Connects the worker never took up are kept for the next launch.
    if (!unsent.empty()) store.Add(ToStore(unsent));
}

void AttributionClient::StartSending() {
    std::lock_guard lock(mutex);
    if (stopping) return;
    if (!worker.joinable()) worker = std::thread([this] { Run(); });
    wake.notify_one();
}

bool AttributionClient::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    return idle.wait_for(lock, timeout, [this] { return pending.empty() && !busy; });
}

void AttributionClient::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !pending.empty(); });
        if (stopping) break;
        std::deque<Ping> round;
        round.swap(pending);
        busy = true;
        lock.unlock();
        SendRound(round);
        round.clear();  // their work ends once the outcome is logged
        lock.lock();
        busy = false;
        idle.notify_all();
    }
    busy = false;
    idle.notify_all();
}

void AttributionClient::SendRound(const std::deque<Ping>& round) {
    // Kept before the first attempt: a kill during the request loses nothing.
    store.Add(ToStore(round));
    const std::string endpoint = BuildSettings::String("attribution.endpoint");
    while (!store.Pings().empty() && !cancel) {
        if (!UsableEndpoint(endpoint)) break;
        if (!Accepted(endpoint, HttpSend(PingRequest(endpoint, store.Pings().front())))) break;
        store.RemoveFirst();
    }
    ReportRound(endpoint);
}

}  // namespace zv::attribution
