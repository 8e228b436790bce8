// The browser's uploads: one batch at a time from the event loop, with a
// timer for the next attempt. An upload in flight when the uploader goes
// away is abandoned and its events stay queued.

#include <emscripten/eventloop.h>

#include "engine/base/background_work.h"
#include "sdk/analytics/event_uploader.h"
#include "sdk/net/http_fetch.h"

namespace zv {

EventUploader::EventUploader(EventQueue& queue, AnalyticsSettings settingsIn, std::string id)
    : queue(queue), settings(std::move(settingsIn)), appInstanceId(std::move(id)) {
    ArmTimer(Clock::duration::zero());  // events from earlier runs may be waiting
}

EventUploader::~EventUploader() {
    stopping = true;
    if (timer) emscripten_clear_timeout(timer);
    call.reset();
}

void EventUploader::Wake() {
    poked = true;
    // Events logged in one frame go out together.
    if (!timer && !(call && !call->Finished())) ArmTimer(Clock::duration::zero());
}

void EventUploader::ArmTimer(Clock::duration delay) {
    if (timer) emscripten_clear_timeout(timer);
    double ms = std::chrono::duration<double, std::milli>(delay).count();
    timer = emscripten_set_timeout(
        [](void* self) {
            auto* uploader = static_cast<EventUploader*>(self);
            uploader->timer = 0;
            uploader->Pump();
        },
        ms, this);
}

void EventUploader::Pump() {
    if (stopping || (call && !call->Finished()) || !poked) return;
    Clock::time_point now = Clock::now();
    if (now < nextAttempt) {
        ArmTimer(nextAttempt - now);
        return;
    }
    poked = false;
    std::vector<QueuedEvent> batch = NextBatch();
    if (batch.empty()) return;
    HttpRequest request = UploadRequest(batch);
    const size_t bytes = request.body.size();
    call = HttpFetch::Start(request, [this, batch, bytes, work = BackgroundWork::Begin()](HttpResponse response) {
        std::chrono::milliseconds retryAfter{0};
        Outcome outcome = Judge(batch, bytes, response, &retryAfter);
        Settle(outcome, retryAfter);
        Pump();
    });
}

}  // namespace zv
