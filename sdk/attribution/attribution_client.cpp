#include "sdk/attribution/attribution_client.h"

#include <atomic>
#include <ctime>
#include <map>
#include <regex>

#include "engine/base/application.h"
#include "engine/base/build_info.h"
#include "engine/base/build_settings.h"
#include "engine/base/log.h"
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

AttributionClient::AttributionClient(std::string key) : apiKey(std::move(key)), store(PingStore::PathFor(apiKey)) {}

void AttributionClient::Connect() {
    if (!IsValidKey(apiKey)) {
        Debug::LogWarning(apiKey.empty() ? "Attribution: no API key set; not connecting"
                                         : "Attribution: the API key is not 32 upper-case letters and digits; "
                                           "not connecting");
        return;
    }
    const std::string endpoint = BuildSettings::String("attribution.endpoint");
    if (endpoint.empty()) {
        // Nothing to send: recorded at once, in the caller's order of events.
        Debug::Log("Attribution: no endpoint set; session ping recorded: " +
                   PingBody(NowSeconds(), BuildInfo::Version()));
        return;
    }
    if (std::string why = WhyNotSecureEndpoint(endpoint); !why.empty()) {
        Debug::LogWarning("Attribution: endpoint '" + UrlForLog(endpoint) + "' refused (" + why +
                          "); session ping recorded: " + PingBody(NowSeconds(), BuildInfo::Version()));
        return;
    }
    {
        std::lock_guard lock(mutex);
        if (stopping) return;
        pending.push_back({NowSeconds(), BackgroundWork::Begin()});
    }
    StartSending();
}

std::vector<StoredPing> AttributionClient::ToStore(const std::deque<Ping>& pings) {
    std::vector<StoredPing> out;
    for (const Ping& p : pings) out.push_back({p.time, BuildInfo::Version()});
    return out;
}

std::string AttributionClient::PingBody(int64_t time, const std::string& version) {
    SessionPing ping;
    ping.app = Application::productName();
    ping.version = version;
    ping.installId = InstallId::Get();
    ping.time = time;
    return ping.ToJson();
}

std::string AttributionClient::KeptText() {
    return std::to_string(store.Pings().size()) + " session pings kept to be sent later";
}

bool AttributionClient::UsableEndpoint(const std::string& endpoint) {
    if (endpoint.empty() || !WhyNotSecureEndpoint(endpoint).empty()) {
        Debug::LogWarning("Attribution: the endpoint was changed to one that is not used; " + KeptText());
        return false;
    }
    return true;
}

HttpRequest AttributionClient::PingRequest(const std::string& endpoint, const StoredPing& ping) {
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + apiKey}};
    request.body = PingBody(ping.time, ping.version);
    request.connectTimeoutMs = 5000;
    request.timeoutMs = 10000;
    request.maxResponseBytes = 64 * 1024;  // nothing is read back
    // A redirect would turn the POST into a GET and carry the key elsewhere.
    request.maxRedirects = 0;
    request.cancel = &cancel;
    return request;
}

bool AttributionClient::Accepted(const std::string& endpoint, const HttpResponse& response) {
    const std::string kept = KeptText();
    if (response.Ok()) {
        Debug::Log("Attribution: session ping sent to " + UrlForLog(endpoint));
        return true;
    }
    if (cancel) return false;
    const std::string where = "Attribution: session ping to " + UrlForLog(endpoint);
    if (response.error == HttpError::None && response.status >= 300 && response.status < 400) {
        Debug::LogWarning(where + " answered a redirect (" + response.Describe() + ") to '" +
                          UrlForLog(response.Header("Location").value_or("")) + "'; pings do not follow redirects, " +
                          kept);
    } else {
        Debug::LogWarning(where + " failed (" + std::string(HttpErrorName(response.error)) +
                          (response.error == HttpError::None ? ", HTTP " + std::to_string(response.status) : "") +
                          "); " + kept);
    }
    return false;
}

}  // namespace zv::attribution
