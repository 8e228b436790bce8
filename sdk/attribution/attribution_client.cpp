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
// Hold instancesMutex while using the returned map.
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
    // A replacement clock runs with clockMutex held, so it must not call SetClock or it would
    // deadlock.
    if (ClockSlot()) return ClockSlot()();
    return int64_t(std::time(nullptr));
}

}  // namespace

AttributionClient& AttributionClient::GetInstance(const std::string& apiKey) {
    std::lock_guard lock(instancesMutex);
    // A new key gets an empty slot, filled below. The map owns the client through a pointer, so
    // the reference stays good until ResetInstances. Malformed keys get a client too; Connect
    // turns them away.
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
    // The whole key has to match, so 33 valid characters fail as well.
    return std::regex_match(apiKey, pattern);
}

// The path is built from the member, not from the moved-from parameter; this relies on apiKey
// being declared before store.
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
                   PingBody({NowSeconds(), BuildInfo::Version(), NewPingId()}));
        return;
    }
    if (std::string why = WhyNotSecureEndpoint(endpoint); !why.empty()) {
        Debug::LogWarning("Attribution: endpoint '" + UrlForLog(endpoint) + "' refused (" + why +
                          "); session ping recorded: " + PingBody({NowSeconds(), BuildInfo::Version(), NewPingId()}));
        return;
    }
    {
        std::lock_guard lock(mutex);
        if (stopping) return;
        pending.push_back({NowSeconds(), NewPingId(), BackgroundWork::Begin()});
    }
    StartSending();
}

std::vector<StoredPing> AttributionClient::ToStore(const std::deque<Ping>& pings) {
    std::vector<StoredPing> out;
    for (const Ping& p : pings) out.push_back({p.time, BuildInfo::Version(), p.id});
    return out;
}

std::string AttributionClient::PingBody(const StoredPing& stored) {
    SessionPing ping;
    ping.app = Application::productName();
    ping.version = stored.version;
    ping.installId = InstallId::Get();
    ping.time = stored.time;
    ping.pingId = stored.id;
    return ping.ToJson();
}

void AttributionClient::ReportRound(const std::string& endpoint) {
    // One line a round, not one a ping.
    if (sentInRound > 0) {
        Debug::Log("Attribution: " + std::to_string(sentInRound) +
                   (sentInRound == 1 ? " session ping" : " session pings") + " sent to " + UrlForLog(endpoint));
    }
    sentInRound = 0;
}

void AttributionClient::WarnOnce(const std::string& kind, const std::string& text) {
    if (warned == kind) return;
    warned = kind;
    Debug::LogWarning(text);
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
    request.body = PingBody(ping);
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
        ++sentInRound;
        warned.clear();
        return true;
    }
    if (cancel) return false;
    const std::string where = "Attribution: session ping to " + UrlForLog(endpoint);
    const std::string kind = std::string(HttpErrorName(response.error)) + " " + std::to_string(response.status);
    if (response.error == HttpError::None && response.status >= 300 && response.status < 400) {
        WarnOnce(kind, where + " answered a redirect (" + response.Describe() + ") to '" +
                           UrlForLog(response.Header("Location").value_or("")) + "'; pings do not follow redirects, " +
                           kept);
    } else {
        const std::string what = response.error == HttpError::None ? "HTTP " + std::to_string(response.status)
                                                                   : std::string(HttpErrorName(response.error));
        WarnOnce(kind, where + " failed (" + what + "); " + kept);
    }
    return false;
}

}  // namespace zv::attribution
