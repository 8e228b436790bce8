#include "sdk/attribution/attribution_client.h"

#include <atomic>
#include <ctime>
#include <map>
#include <regex>

#include "engine/core/application.h"
#include "engine/core/build_info.h"
#include "engine/core/build_settings.h"
#include "engine/core/log.h"
#include "sdk/attribution/install_id.h"
#include "sdk/net/http_client.h"

namespace zv::attribution {

namespace {

std::mutex instancesMutex;
std::map<std::string, std::unique_ptr<AttributionClient>>& Instances() {
    static std::map<std::string, std::unique_ptr<AttributionClient>> instances;
    return instances;
}

std::mutex clockMutex;
std::function<int64_t()>& ClockSlot() {
    static std::function<int64_t()> clock;
    return clock;
}

int64_t NowSeconds() {
    std::lock_guard lock(clockMutex);
    if (ClockSlot()) return ClockSlot()();
    return int64_t(std::time(nullptr));
}

}  // namespace

AttributionClient& AttributionClient::GetInstance(const std::string& apiKey) {
    std::lock_guard lock(instancesMutex);
    auto& slot = Instances()[apiKey];
    if (!slot) slot = std::make_unique<AttributionClient>(apiKey);
    return *slot;
}

void AttributionClient::ResetInstances() {
    std::map<std::string, std::unique_ptr<AttributionClient>> old;
    {
        std::lock_guard lock(instancesMutex);
        old.swap(Instances());
    }
    // Destroyed outside the lock: each joins its worker.
}

void AttributionClient::SetClock(std::function<int64_t()> clock) {
    std::lock_guard lock(clockMutex);
    ClockSlot() = std::move(clock);
}

bool AttributionClient::IsValidKey(const std::string& apiKey) {
    static const std::regex pattern("[A-Z0-9]{32}");
    return std::regex_match(apiKey, pattern);
}

AttributionClient::AttributionClient(std::string key) : apiKey(std::move(key)) {}

AttributionClient::~AttributionClient() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        pending.clear();
    }
    cancel = true;
    wake.notify_all();
    if (worker.joinable()) worker.join();
}

void AttributionClient::Connect() {
    if (!IsValidKey(apiKey)) {
        Debug::LogWarning(apiKey.empty() ? "Attribution: no API key set; not connecting"
                                         : "Attribution: the API key is not 32 upper-case letters and digits; "
                                           "not connecting");
        return;
    }
    if (BuildSettings::String("attribution.endpoint").empty()) {
        // Nothing to send: recorded at once, in the caller's order of events.
        Debug::Log("Attribution: no endpoint set; session ping recorded: " + PingBody(NowSeconds()));
        return;
    }
    std::lock_guard lock(mutex);
    if (stopping) return;
    pending.push_back({NowSeconds(), BackgroundWork::Begin()});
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
        Ping ping = std::move(pending.front());
        pending.pop_front();
        busy = true;
        lock.unlock();
        Deliver(ping.time);
        ping.work.reset();
        lock.lock();
        busy = false;
        idle.notify_all();
    }
    busy = false;
    idle.notify_all();
}

std::string AttributionClient::PingBody(int64_t time) {
    SessionPing ping;
    ping.app = Application::productName();
    ping.version = BuildInfo::Version();
    ping.installId = InstallId::Get();
    ping.time = time;
    return ping.ToJson();
}

void AttributionClient::Deliver(int64_t time) {
    const std::string body = PingBody(time);

    const std::string endpoint = BuildSettings::String("attribution.endpoint");
    if (endpoint.empty()) {
        Debug::Log("Attribution: no endpoint set; session ping recorded: " + body);
        return;
    }
    if (std::string why = WhyNotSecureEndpoint(endpoint); !why.empty()) {
        Debug::LogWarning("Attribution: endpoint '" + UrlForLog(endpoint) + "' refused (" + why +
                          "); session ping recorded: " + body);
        return;
    }

    HttpRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + apiKey}};
    request.body = body;
    request.connectTimeoutMs = 5000;
    request.timeoutMs = 10000;
    request.maxResponseBytes = 64 * 1024;  // nothing is read back
    request.cancel = &cancel;
    HttpResponse response = HttpSend(request);
    if (response.Ok()) {
        Debug::Log("Attribution: session ping sent to " + UrlForLog(endpoint));
    } else if (!cancel) {
        Debug::LogWarning("Attribution: session ping to " + UrlForLog(endpoint) + " failed (" +
                          std::string(HttpErrorName(response.error)) +
                          (response.error == HttpError::None ? ", HTTP " + std::to_string(response.status) : "") + ")");
    }
}

}  // namespace zv::attribution
