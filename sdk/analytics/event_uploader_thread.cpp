// The desktop's uploads: a thread of the uploader's own sends one batch at a
// time, blocking in the request, and sleeps until woken or due.

#include "engine/base/background_work.h"
#include "sdk/analytics/event_uploader.h"
#include "sdk/net/http_client.h"

namespace zv {

EventUploader::EventUploader(EventQueue& queue, AnalyticsSettings settingsIn, std::string id)
    : queue(queue), settings(std::move(settingsIn)), appInstanceId(std::move(id)) {
    thread = std::thread([this] { Run(); });
}

EventUploader::~EventUploader() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void EventUploader::Wake() {
    {
        std::lock_guard lock(mutex);
        poked = true;
    }
    wake.notify_all();
}

void EventUploader::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        auto ready = [&] { return stopping || (poked && Clock::now() >= nextAttempt); };
        if (poked) {
            wake.wait_until(lock, nextAttempt, ready);
        } else {
            wake.wait(lock, ready);
        }
        if (stopping) return;
        if (!ready()) continue;
        poked = false;
        lock.unlock();

        std::vector<QueuedEvent> batch = NextBatch();
        Outcome outcome = Outcome::Sent;
        std::chrono::milliseconds retryAfter{0};
        if (!batch.empty()) {
            auto work = BackgroundWork::Begin();
            HttpRequest request = UploadRequest(batch);
            outcome = Judge(batch, request.body.size(), HttpSend(request), &retryAfter);
        }

        lock.lock();
        if (!batch.empty()) Settle(outcome, retryAfter);
    }
}

}  // namespace zv
