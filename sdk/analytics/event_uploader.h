#pragma once
// Sends queued events to the collector in batches from its own thread.
// Events leave the queue only once the collector has accepted them (2xx);
// failed attempts are retried with exponential back-off. A batch the
// collector refuses outright (4xx other than 408 and 429) is dropped with a
// warning so that one bad batch cannot block the queue forever.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/analytics/analytics_settings.h"
#include "sdk/analytics/event_queue.h"

namespace zv {

inline constexpr size_t kMaxBatchEvents = 25;

class EventUploader {
public:
    EventUploader(EventQueue& queue, AnalyticsSettings settings, std::string appInstanceId);
    // Stops at once; a batch in flight is abandoned and stays queued.
    ~EventUploader();
    EventUploader(const EventUploader&) = delete;
    EventUploader& operator=(const EventUploader&) = delete;

    // New events are waiting.
    void Wake();

    // The request body for a batch: app instance id, user properties and
    // the events with their parameters and time stamps.
    static std::string BatchBody(const std::string& appInstanceId,
                                 const std::map<std::string, std::string>& userProperties,
                                 const std::vector<QueuedEvent>& events);

private:
    using Clock = std::chrono::steady_clock;
    enum class Outcome { Sent, Refused, Retry };

    void Run();
    Outcome Send(const std::vector<QueuedEvent>& batch, std::chrono::milliseconds* retryAfter);
    std::chrono::milliseconds Backoff() const;

    EventQueue& queue;
    AnalyticsSettings settings;
    std::string appInstanceId;

    std::mutex mutex;
    std::condition_variable wake;
    bool poked = true;  // events from earlier runs may be waiting
    Clock::time_point nextAttempt = Clock::now();
    int failures = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

}  // namespace zv
