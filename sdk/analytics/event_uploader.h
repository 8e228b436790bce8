#pragma once
// Sends queued events to the collector in batches, one at a time.
// Events leave the queue only once the collector has accepted them (2xx);
// everything else is retried with exponential back-off and the events stay
// queued: a redirect (uploads never follow one: a captive portal or a moved
// collector would turn the POST into a GET and answer 200) and any refusal,
// since a wrong URL or an expired key must not empty the queue. A batch
// too large for the collector (413) is split in halves; a single event it
// still refuses is the only thing ever dropped, with a warning naming it,
// and only once the collector has taken a smaller request in this run (so
// that 413 is about size): a collector answering 413 to everything keeps
// the queue and is retried with back-off like any refusal. Until then a
// large oldest event is tried once behind the next, smaller one, which
// tells whether the collector takes anything at all.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/analytics/analytics_settings.h"
#include "sdk/analytics/event_queue.h"

namespace zv {

struct HttpRequest;
struct HttpResponse;
class HttpFetch;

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
    enum class Outcome { Sent, Dropped, Split, Retry };

    // The oldest events, or the one behind the oldest alone when it is probed.
    std::vector<QueuedEvent> NextBatch();
    HttpRequest UploadRequest(const std::vector<QueuedEvent>& batch);
    // bytes: the size of the request's body.
    Outcome Judge(const std::vector<QueuedEvent>& batch, size_t bytes, const HttpResponse& response,
                  std::chrono::milliseconds* retryAfter);
    // After an attempt at a batch: when to try next, and with how many.
    void Settle(Outcome outcome, std::chrono::milliseconds retryAfter);
    Outcome Refused(const std::vector<QueuedEvent>& batch, size_t bytes, const HttpResponse& response);
    // The event after the oldest would make a request smaller than bytes.
    bool SmallerEventWaitsBehind(size_t bytes);
    std::chrono::milliseconds Backoff() const;
    // One warning per kind of failure in a row, not one per attempt.
    void WarnOnce(const std::string& kind, const std::string& text);

    EventQueue& queue;
    AnalyticsSettings settings;
    std::string appInstanceId;

    std::mutex mutex;
    std::condition_variable wake;
    bool poked = true;  // events from earlier runs may be waiting
    Clock::time_point nextAttempt = Clock::now();
    int failures = 0;
    size_t batchLimit = kMaxBatchEvents;  // halved by 413, doubled back by each success
    std::string warned;                   // the kind of failure last warned about
    size_t largestAccepted = 0;           // bytes of the largest request taken in this run
    bool probePastHead = false;           // send the second oldest event alone next
    std::atomic<bool> stopping{false};

    // The desktop sends from a thread of its own.
    void Run();
    std::thread thread;
    // The browser sends from the event loop, with a timer for the next attempt.
    void Pump();
    void ArmTimer(Clock::duration delay);
    std::shared_ptr<HttpFetch> call;
    long timer = 0;
};

}  // namespace zv
