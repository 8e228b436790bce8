/*
 * Fetches settings from an endpoint and serves them to the game in two steps. FetchAsync starts a
 * fetch unless the cache or a throttle window rules it out, and FinishFetch puts the answer in
 * state.fetched, where GetValue and Keys do not see it until ActivateFetched copies it to the
 * active values. Those readers work from snapshot, an immutable pair of active values and defaults
 * that is replaced whole. stateMutex guards state, snapshot and inFlight; Persist takes it itself,
 * so it must be called with the lock released.
 */
#include "sdk/remoteconfig/remote_config_client.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/shared_instance.h"
#include "sdk/net/http_client.h"

namespace zv {

namespace {

using Clock = FetchInfo::Clock;
using std::chrono::seconds;

// No throttle window is trusted beyond this; a longer one means the clock
// moved backwards or the server asked for something absurd.
constexpr seconds kMaxThrottle{24 * 3600};
const Clock::time_point kNever{};

// Cut to milliseconds, the precision ConfigStore saves, so a time compares equal after a save and
// load.
Clock::time_point Now() { return std::chrono::time_point_cast<std::chrono::milliseconds>(Clock::now()); }

// Why the endpoint may not be fetched, or "": the embedded file, or the
// network rule every service client follows.
std::string WhyNotConfigEndpoint(const std::string& url) {
    std::string lower = url.substr(0, 7);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "file://") return "";
    return WhyNotSecureEndpoint(url);
}

// Made on first use, so that it is torn down at exit before the log and
// the other statics it relies on.
SharedInstance<RemoteConfigClient>& Holder() {
    static SharedInstance<RemoteConfigClient> holder{
        [] { return std::make_shared<RemoteConfigClient>(RemoteConfigSettings::FromBuildSettings()); }};
    return holder;
}

}  // namespace

// settingsIn has been moved from by the time store is built, so the path comes from settings,
// which must be declared before store in the class.
RemoteConfigClient::RemoteConfigClient(RemoteConfigSettings settingsIn)
    : settings(std::move(settingsIn)), store(settings.stateFile) {
    if (!settings.stateFile.empty()) {
        if (auto loaded = store.Load()) state = std::move(*loaded);
    }
    snapshot = std::make_shared<const Snapshot>(Snapshot{state.active, {}});
}

std::shared_ptr<RemoteConfigClient> RemoteConfigClient::Shared() { return Holder().Get(); }

void RemoteConfigClient::SetShared(std::shared_ptr<RemoteConfigClient> client) { Holder().Set(std::move(client)); }

Task<DependencyStatus> RemoteConfigClient::CheckDependenciesAsync() const {
    TaskSource<DependencyStatus> source;
    // Copied for the worker, so that the posted function does not touch this client, which may be
    // gone when it runs.
    bool enabled = settings.enabled;
    std::string endpoint = settings.endpoint;
    WorkerPool::Post([source, enabled, endpoint]() mutable {
        if (!enabled) {
            source.SetResult(DependencyStatus::UnavailableDisabled);
        } else if (std::string why = WhyNotConfigEndpoint(endpoint); !why.empty()) {
            Debug::LogWarning("Remote config endpoint '" + UrlForLog(endpoint) + "' refused (" + why + ")");
            source.SetResult(DependencyStatus::UnavailableInvalid);
        } else {
            source.SetResult(DependencyStatus::Available);
        }
    });
    return source.GetTask();
}

void RemoteConfigClient::SetDefaults(const std::map<std::string, DefaultValue>& defaults) {
    ConfigValues texts;
    for (const auto& [key, value] : defaults) texts.emplace(key, DefaultText(value));
    std::lock_guard lock(stateMutex);
    // The new defaults replace the earlier set rather than adding to it; readers holding the old
    // snapshot keep it unchanged.
    snapshot = std::make_shared<const Snapshot>(Snapshot{snapshot->active, std::move(texts)});
}

ConfigValue RemoteConfigClient::GetValue(const std::string& key) const {
    std::shared_ptr<const Snapshot> current;
    {
        std::lock_guard lock(stateMutex);
        // Only the pointer is copied under the lock; the snapshot itself never changes, so the
        // search needs none.
        current = snapshot;
    }
    if (auto it = current->active.find(key); it != current->active.end()) {
        return ConfigValue(it->second, ValueSource::Remote);
    }
    if (auto it = current->defaults.find(key); it != current->defaults.end()) {
        return ConfigValue(it->second, ValueSource::Default);
    }
    return ConfigValue();
}

std::vector<std::string> RemoteConfigClient::Keys() const {
    std::shared_ptr<const Snapshot> current;
    {
        std::lock_guard lock(stateMutex);
        current = snapshot;
    }
    std::vector<std::string> keys;
    for (const auto& [key, value] : current->active) keys.push_back(key);
    for (const auto& [key, value] : current->defaults) {
        if (!current->active.count(key)) keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

FetchInfo RemoteConfigClient::Info() const {
    std::lock_guard lock(stateMutex);
    return state.info;
}

bool RemoteConfigClient::ActivateFetched() {
    {
        std::lock_guard lock(stateMutex);
        // False both when nothing was ever fetched and when the fetched values are already active,
        // so a repeated call changes nothing and writes no file.
        if (state.fetchedTime == kNever || state.fetchedActivated) return false;
        state.active = state.fetched;
        state.activeTime = state.fetchedTime;
        state.fetchedActivated = true;
        snapshot = std::make_shared<const Snapshot>(Snapshot{state.active, snapshot->defaults});
    }
    Persist();
    return true;
}

Task<Unit> RemoteConfigClient::FetchAsync(seconds cacheExpiry) {
    Task<Unit> task;
    std::optional<TaskSource<Unit>> started;
    Refusal refusal;
    std::string throttledUntil;
    {
        std::lock_guard lock(stateMutex);
        // Callers that come while a fetch runs share its task, whatever cacheExpiry they pass.
        if (inFlight.Valid() && !inFlight.IsCompleted()) return inFlight;
        Clock::time_point now = Now();
        refusal = CheckThrottle(cacheExpiry, now);
        if (refusal == Refusal::None) {
            state.info.lastFetchStatus = LastFetchStatus::Pending;
            state.lastAttemptTime = now;
            started.emplace();
            inFlight = task = started->GetTask();
        }
        throttledUntil = FormatLocalTime(state.info.throttledEndTime);
    }
    if (started) BeginFetch(std::move(*started));
    if (refusal == Refusal::Cached) return Task<Unit>::FromResult(Unit{});
    if (refusal == Refusal::Throttled) {
        Persist();
        return Task<Unit>::FromError("fetch throttled until " + throttledUntil);
    }
    return task;
}

// Expects the caller to hold stateMutex, and changes state as it decides. A fresh cache is
// answered before any throttle, as a success. A fetch time in the future, after the clock was set
// back, does not count as fresh, and a cacheExpiry of zero skips the cache.
RemoteConfigClient::Refusal RemoteConfigClient::CheckThrottle(seconds cacheExpiry, Clock::time_point now) {
    if (cacheExpiry.count() > 0 && state.fetchedTime != kNever && state.fetchedTime <= now &&
        now - state.fetchedTime < cacheExpiry) {
        state.info.lastFetchStatus = LastFetchStatus::Success;
        return Refusal::Cached;
    }
    bool throttled = now < state.info.throttledEndTime && state.info.throttledEndTime - now <= kMaxThrottle;
    bool recentAttempt = settings.minimumFetchInterval.count() > 0 && state.lastAttemptTime != kNever &&
                         state.lastAttemptTime <= now && now - state.lastAttemptTime < settings.minimumFetchInterval;
    // With a minimum interval of 60 s and an attempt 20 s ago, the window ends 40 s from now.
    // Refused calls do not move lastAttemptTime, so asking again does not push the end back.
    if (!throttled && recentAttempt) {
        state.info.throttledEndTime = state.lastAttemptTime + settings.minimumFetchInterval;
        throttled = true;
    }
    if (!throttled) return Refusal::None;
    state.info.lastFetchStatus = LastFetchStatus::Failure;
    state.info.lastFetchFailureReason = FetchFailureReason::Throttled;
    return Refusal::Throttled;
}

bool RemoteConfigClient::EndpointRefused(TaskSource<Unit>& source) {
    std::string why = WhyNotConfigEndpoint(settings.endpoint);
    if (why.empty()) return false;
    HttpResponse refused;
    refused.error = HttpError::InvalidUrl;
    refused.errorText = "endpoint refused (" + why + ")";
    // Going through FinishFetch records the refusal as a failure with its backoff and completes
    // source, so no request may follow when this returns true.
    FinishFetch(source, refused);
    return true;
}

HttpRequest RemoteConfigClient::FetchRequest() const {
    HttpRequest request;
    request.url = settings.endpoint;
    request.headers = {{"Accept", "application/json"}};
    request.connectTimeoutMs = settings.connectTimeoutMs;
    request.timeoutMs = settings.timeoutMs;
    request.maxResponseBytes = settings.maxResponseBytes;
    request.trustedCaFile = settings.trustedCaFile;
    request.maxRedirects = 3;  // each only to https on the same host
    // Points into this client, which must therefore outlive the transfer.
    request.cancel = &cancel;
    return request;
}

void RemoteConfigClient::FinishFetch(TaskSource<Unit>& source, const HttpResponse& response) {
    // A cancelled fetch is not counted in consecutiveFailures and gets no backoff, and nothing is
    // saved here.
    if (response.error == HttpError::Cancelled || cancel) {
        {
            std::lock_guard lock(stateMutex);
            state.info.lastFetchStatus = LastFetchStatus::Failure;
            state.info.lastFetchFailureReason = FetchFailureReason::Error;
        }
        source.SetCanceled("fetch cancelled");
        return;
    }
    std::string failure;
    if (response.error == HttpError::None && response.status == 429) {
        auto retryAfter = ParseRetryAfter(response.Header("Retry-After").value_or(""));
        seconds wait = retryAfter ? seconds(*retryAfter) : settings.defaultRetryAfter;
        // A Retry-After of 0 waits 1 s and one of 90000 is cut to 86400.
        wait = std::clamp(wait, seconds(1), kMaxThrottle);
        RecordFailure(FetchFailureReason::Throttled, wait);
        failure = "too many requests (throttled for " + std::to_string(wait.count()) + " s)";
    } else if (!response.Ok()) {
        RecordFailure(FetchFailureReason::Error, seconds(0));
        failure = response.Describe();
    } else if (auto values = ParseConfigValues(response.body, &failure)) {
        std::lock_guard lock(stateMutex);
        Clock::time_point now = Now();
        state.fetched = std::move(*values);
        state.fetchedTime = now;
        state.fetchedActivated = false;
        state.info.fetchTime = now;
        state.info.lastFetchStatus = LastFetchStatus::Success;
        // A good answer also ends an earlier throttle window and restarts the backoff from its
        // base.
        state.info.throttledEndTime = kNever;
        state.consecutiveFailures = 0;
    } else {
        RecordFailure(FetchFailureReason::Error, seconds(0));
        failure = "malformed answer: " + failure;
    }
    // Comes before the task completes, so whoever waits on it finds the save already tried.
    Persist();
    if (failure.empty()) {
        source.SetResult(Unit{});
    } else {
        Debug::LogWarning("Remote config fetch from " + UrlForLog(settings.endpoint) + " failed: " + failure);
        source.SetError(failure);
    }
}

void RemoteConfigClient::RecordFailure(FetchFailureReason reason, seconds wait) {
    std::lock_guard lock(stateMutex);
    // Counted before the backoff is worked out, so the first failure gives the base wait. A
    // throttled answer keeps the wait passed in.
    ++state.consecutiveFailures;
    if (reason == FetchFailureReason::Error) wait = BackoffAfterFailure();
    state.info.lastFetchStatus = LastFetchStatus::Failure;
    state.info.lastFetchFailureReason = reason;
    state.info.throttledEndTime = wait.count() > 0 ? Now() + wait : kNever;
}

// Called with stateMutex held. The wait doubles with each failure in a row: with a base of 30 s
// and a maximum of 200 s, the fourth failure goes through 30, 60, 120 and 240, and the cap gives
// 200. A maximum below the base counts as the base.
seconds RemoteConfigClient::BackoffAfterFailure() const {
    if (settings.backoffBase.count() <= 0 || state.consecutiveFailures <= 0) return seconds(0);
    int doublings = std::min(state.consecutiveFailures - 1, 30);
    long long wait = settings.backoffBase.count();
    long long cap = std::max<long long>(settings.backoffMax.count(), wait);
    for (int i = 0; i < doublings && wait < cap; ++i) wait *= 2;
    return seconds(std::min(wait, cap));
}

void RemoteConfigClient::Persist() {
    if (settings.stateFile.empty()) return;
    // Held over both the copy and the write; otherwise a thread with an older copy could write
    // last and undo a newer save.
    std::lock_guard order(persistMutex);
    StoredConfigState copy;
    {
        std::lock_guard lock(stateMutex);
        copy = state;
    }
    store.Save(copy);
}

}  // namespace zv
