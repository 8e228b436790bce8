/*
 * Accepts events and user properties from the game, checks them against the analytics rules and
 * stores what passes in a queue for the uploader. Construction opens the queue, then reads or
 * creates the installation's id in it, and makes an uploader if an endpoint is set and accepted;
 * without an uploader, events wait in the queue. The LogEvent overloads end in the one that takes
 * a parameter list, which validates, serializes and pushes the event before it wakes the uploader.
 */
#include "sdk/analytics/analytics_client.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/shared_instance.h"
#include "sdk/analytics/event_validation.h"
#include "sdk/net/http_client.h"

namespace zv {

namespace {

// Made on first use, so that it is torn down at exit before the log and
// the other statics it relies on.
SharedInstance<AnalyticsClient>& Holder() {
    static SharedInstance<AnalyticsClient> holder{
        [] { return std::make_shared<AnalyticsClient>(AnalyticsSettings::FromBuildSettings()); }};
    return holder;
}

int64_t NowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Four 32-bit words of eight digits give 32 characters, the length LoadOrCreateInstanceId expects.
// The lowest four bits come first, so the word 0x1234abcd is written "dcba4321".
std::string RandomHexId() {
    std::random_device device;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        uint32_t word = device();
        for (int k = 0; k < 8; ++k) id += hex[(word >> (4 * k)) & 15];
    }
    return id;
}

}  // namespace

// The members are initialized in the order the class declares them: the queue reads the settings
// member, because settingsIn has been moved from, and the id needs an open queue.
AnalyticsClient::AnalyticsClient(AnalyticsSettings settingsIn)
    : settings(std::move(settingsIn)),
      queue(settings.queueFile.empty() ? ":memory:" : settings.queueFile, settings.maxQueuedEvents),
      appInstanceId(LoadOrCreateInstanceId()),
      collecting(settings.collectionEnabled) {
    if (settings.endpoint.empty()) return;
    if (std::string why = WhyNotSecureEndpoint(settings.endpoint); !why.empty()) {
        Debug::LogWarning("Analytics endpoint '" + UrlForLog(settings.endpoint) + "' refused (" + why +
                          "); events stay queued");
        return;
    }
    uploader = std::make_unique<EventUploader>(queue, settings, appInstanceId);
}

// The uploader works on a reference to the queue, so it has to be gone before the queue closes.
AnalyticsClient::~AnalyticsClient() { uploader.reset(); }

std::shared_ptr<AnalyticsClient> AnalyticsClient::Shared() { return Holder().Get(); }

void AnalyticsClient::SetShared(std::shared_ptr<AnalyticsClient> client) { Holder().Set(std::move(client)); }

std::string AnalyticsClient::LoadOrCreateInstanceId() {
    std::string id = queue.Meta("app_instance_id");
    // A new database gives an empty string here, which fails the length test and leads to a fresh
    // id.
    if (id.size() == 32) return id;
    id = RandomHexId();
    queue.SetMeta("app_instance_id", id);
    return id;
}

void AnalyticsClient::SetAnalyticsCollectionEnabled(bool enabled) { collecting = enabled; }

void AnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
    if (auto why = CheckUserProperty(name, value)) {
        // A value that cannot be set must not leave the older one to be sent
        // with later batches as if it were still true.
        const bool stale = !CheckUserProperty(name, "") && queue.UserProperties().count(name);
        if (stale) queue.RemoveUserProperty(name);
        Debug::LogWarning("Analytics user property dropped: " + *why +
                          (stale ? "; its earlier value is no longer sent" : ""));
        return;
    }
    queue.SetUserProperty(name, value);
}

void AnalyticsClient::LogEvent(const std::string& name) { LogEvent(name, std::vector<Parameter>{}); }

void AnalyticsClient::LogEvent(const std::string& name, const std::string& parameterName, int64_t value) {
    LogEvent(name, std::vector<Parameter>{Parameter(parameterName, value)});
}

void AnalyticsClient::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    // The switch gates events alone; SetUserProperty stores its values whatever it says.
    if (!collecting) return;
    auto why = CheckEventName(name);
    if (!why) why = CheckParameters(parameters);
    if (why) {
        Debug::LogWarning("Analytics event '" + Printable(name) + "' dropped: " + *why);
        return;
    }
    nlohmann::json params = nlohmann::json::object();
    for (const auto& p : parameters) {
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    }
    // Push returns 0 when nothing was stored, and then there is no reason to wake the uploader.
    if (queue.Push(name, params.dump(), NowMicros()) != 0 && uploader) uploader->Wake();
}

}  // namespace zv
