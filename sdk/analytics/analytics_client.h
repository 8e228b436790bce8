#pragma once
// The analytics client: a collection switch, user properties and events
// checked against the service's rules, kept in a durable queue and, when a
// collector is configured, uploaded in batches by a background thread.
// Every operation is safe from any thread and returns at once.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "sdk/analytics/analytics_event.h"
#include "sdk/analytics/analytics_settings.h"
#include "sdk/analytics/event_queue.h"
#include "sdk/analytics/event_uploader.h"

namespace zv {

class AnalyticsClient {
public:
    explicit AnalyticsClient(AnalyticsSettings settings);
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // The process-wide client, made from the build settings on first use.
    static std::shared_ptr<AnalyticsClient> Shared();
    static void SetShared(std::shared_ptr<AnalyticsClient> client);

    // While off, events are not queued at all.
    void SetAnalyticsCollectionEnabled(bool enabled);
    bool AnalyticsCollectionEnabled() const { return collecting; }

    // A refused name or value is dropped with a warning.
    void SetUserProperty(const std::string& name, const std::string& value);

    // An event that breaks a rule is dropped whole, with a warning.
    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& parameterName, int64_t value);
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

    const std::string& AppInstanceId() const { return appInstanceId; }
    EventQueue& Queue() { return queue; }

private:
    std::string LoadOrCreateInstanceId();

    AnalyticsSettings settings;
    EventQueue queue;
    std::string appInstanceId;
    std::atomic<bool> collecting;
    std::unique_ptr<EventUploader> uploader;  // none without a collector
};

}  // namespace zv
