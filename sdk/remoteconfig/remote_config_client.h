#pragma once
// The remote-configuration client: three layers of values (registered
// defaults, fetched, active), a fetch over HTTP(S) or from a file URL on a
// worker thread, throttling and back-off as a hosted service applies them,
// and the fetched and active values kept on disk between runs.
//
// Getters read an immutable snapshot and never wait for a fetch: no lock is
// held across network or disk I/O. All operations are safe from any thread.

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/remoteconfig/config_store.h"
#include "sdk/remoteconfig/config_value.h"
#include "sdk/remoteconfig/dependency_status.h"
#include "sdk/remoteconfig/fetch_info.h"
#include "sdk/remoteconfig/remote_config_settings.h"
#include "sdk/remoteconfig/task.h"

namespace zv {

struct HttpRequest;
struct HttpResponse;
class HttpFetch;

class RemoteConfigClient {
public:
    explicit RemoteConfigClient(RemoteConfigSettings settings);
    // Cancels a fetch in flight and waits for its thread.
    ~RemoteConfigClient();
    RemoteConfigClient(const RemoteConfigClient&) = delete;
    RemoteConfigClient& operator=(const RemoteConfigClient&) = delete;

    // The process-wide client, made from the build settings on first use.
    static std::shared_ptr<RemoteConfigClient> Shared();
    static void SetShared(std::shared_ptr<RemoteConfigClient> client);

    // Finishes on a worker thread with Available or the reason the service
    // cannot be used.
    Task<DependencyStatus> CheckDependenciesAsync() const;

    // Replaces the registered defaults.
    void SetDefaults(const std::map<std::string, DefaultValue>& defaults);

    // Fetches unless values fetched within cacheExpiry are at hand. Faults
    // when the service failed or refused (throttled), is cancelled when the
    // client shuts down. A call while a fetch is in flight joins it.
    Task<Unit> FetchAsync(std::chrono::seconds cacheExpiry);

    // Makes the fetched values the active ones. False when there was
    // nothing new to activate.
    bool ActivateFetched();

    // Active value first, then the registered default, then the empty value.
    ConfigValue GetValue(const std::string& key) const;
    // Every key with an active value or a default.
    std::vector<std::string> Keys() const;

    FetchInfo Info() const;
    const RemoteConfigSettings& Settings() const { return settings; }

private:
    struct Snapshot {
        ConfigValues active;
        ConfigValues defaults;
    };
    enum class Refusal { None, Cached, Throttled };

    Refusal CheckThrottle(std::chrono::seconds cacheExpiry, FetchInfo::Clock::time_point now);
    // Finishes source at once when the endpoint may not be used.
    bool EndpointRefused(TaskSource<Unit>& source);
    HttpRequest FetchRequest() const;
    // Sends the request and finishes source with the outcome: on a thread of
    // the client's on the desktop, from the event loop in the browser.
    void BeginFetch(TaskSource<Unit> source);
    void FinishFetch(TaskSource<Unit>& source, const HttpResponse& response);
    void RecordFailure(FetchFailureReason reason, std::chrono::seconds wait);
    std::chrono::seconds BackoffAfterFailure() const;
    void Persist();

    RemoteConfigSettings settings;
    ConfigStore store;

    mutable std::mutex stateMutex;  // never held across I/O
    std::shared_ptr<const Snapshot> snapshot;
    StoredConfigState state;  // fetched values, fetch information
    Task<Unit> inFlight;
    std::thread fetchThread;               // the desktop's
    std::shared_ptr<HttpFetch> fetchCall;  // the browser's

    std::mutex persistMutex;  // orders the writes of the state file
    std::atomic<bool> cancel{false};
};

}  // namespace zv
