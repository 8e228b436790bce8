/*
 * Chooses which events to upload, builds the request and turns the collector's answer into the
 * next step. In one attempt, NextBatch picks the events, UploadRequest wraps them, Judge maps the
 * response to an outcome, passing refusals to Refused, and Settle sets the time of the next
 * attempt. What one answer teaches is carried to the next batch in batchLimit, largestAccepted and
 * probePastHead.
 */
#include "sdk/analytics/event_uploader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/background_work.h"
#include "engine/base/build_info.h"
#include "engine/base/log.h"
#include "sdk/analytics/event_validation.h"
#include "sdk/net/http_client.h"

namespace zv {

// A probe reads two events and discards the first from the batch, though not from the queue, so
// the second travels alone. The flag is cleared here and thus affects one batch.
std::vector<QueuedEvent> EventUploader::NextBatch() {
    std::vector<QueuedEvent> batch = queue.Oldest(probePastHead ? 2 : batchLimit);
    if (probePastHead && batch.size() == 2) batch.erase(batch.begin());
    probePastHead = false;
    return batch;
}

HttpRequest EventUploader::UploadRequest(const std::vector<QueuedEvent>& batch) {
    HttpRequest request;
    request.method = "POST";
    request.url = settings.endpoint;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = BatchBody(appInstanceId, queue.UserProperties(), batch);
    request.connectTimeoutMs = settings.connectTimeoutMs;
    request.timeoutMs = settings.timeoutMs;
    request.maxResponseBytes = 64 * 1024;
    request.trustedCaFile = settings.trustedCaFile;
    // The request points at this object's flag, so it must not be used after the uploader is
    // destroyed.
    request.cancel = &stopping;
    request.maxRedirects = 0;
    return request;
}

EventUploader::Outcome EventUploader::Judge(const std::vector<QueuedEvent>& batch, size_t bytes,
                                            const HttpResponse& response, std::chrono::milliseconds* retryAfter) {
    if (response.error == HttpError::Cancelled) return Outcome::Retry;

    if (response.Ok()) {
        std::vector<int64_t> ids;
        for (const auto& e : batch) ids.push_back(e.id);
        queue.Remove(ids);
        largestAccepted = std::max(largestAccepted, bytes);
        return Outcome::Sent;
    }
    // A transport error counts as status 0, which keeps it out of the refusal range below. So do
    // 408, 429 and the 5xx codes, which may pass with time and can carry a Retry-After, capped
    // here at an hour: 7200 seconds becomes 3600.
    const int status = response.error == HttpError::None ? response.status : 0;
    if (status >= 300 && status < 500 && status != 408 && status != 429) return Refused(batch, bytes, response);
    if (auto seconds = ParseRetryAfter(response.Header("Retry-After").value_or(""))) {
        *retryAfter = std::chrono::seconds(std::min(*seconds, 3600L));
    }
    // The error text varies from try to try (timings): the kind is what repeats.
    WarnOnce(std::string(HttpErrorName(response.error)) + " " + std::to_string(status),
             "Analytics upload to " + UrlForLog(settings.endpoint) + " failed (" + response.Describe() + "); " +
                 std::to_string(queue.Count()) + " events stay queued");
    return Outcome::Retry;
}

EventUploader::Outcome EventUploader::Refused(const std::vector<QueuedEvent>& batch, size_t bytes,
                                              const HttpResponse& response) {
    const std::string collector = "Analytics collector " + UrlForLog(settings.endpoint);
    // Repeated refusals take a batch of 25 to 12, 6, 3 and then 1. Settle adds no wait after a
    // split.
    if (response.status == 413 && batch.size() > 1) {
        batchLimit = batch.size() / 2;
        return Outcome::Split;
    }
    // One event is too large only when the collector has taken a smaller
    // request: one that answers 413 to everything is refusing, not measuring.
    if (response.status == 413 && largestAccepted > 0 && bytes > largestAccepted) {
        // Larger batches have returned above, so this batch holds a single event.
        const QueuedEvent& e = batch.front();
        Debug::LogWarning(collector + " refused event '" + e.name + "' (queued as " + std::to_string(e.id) +
                          ") as too large (HTTP 413); dropped it");
        queue.Remove({e.id});
        return Outcome::Dropped;
    }
    // If the probe is accepted, its size becomes largestAccepted, and the large oldest event can
    // be dropped when it is refused alone again. If the probe is refused too, its event is not
    // smaller than itself, so with the queue and properties unchanged the next batch starts at the
    // oldest.
    if (response.status == 413 && largestAccepted == 0) probePastHead = SmallerEventWaitsBehind(bytes);
    const std::string count = std::to_string(queue.Count());
    if (response.status < 400) {
        const std::string location = response.Header("Location").value_or("");
        WarnOnce(response.Describe(), collector + " answered a redirect (" + response.Describe() + ") to '" +
                                          Printable(UrlForLog(location)) + "'; uploads do not follow redirects, " +
                                          count + " events stay queued and are tried again later");
    } else {
        WarnOnce(response.Describe(), collector + " refused the upload (" + response.Describe() + "); " + count +
                                          " events stay queued and are tried again later");
    }
    return Outcome::Retry;
}

// Compares whole bodies, including the user properties, because bytes is the size of a whole body
// as well.
bool EventUploader::SmallerEventWaitsBehind(size_t bytes) {
    std::vector<QueuedEvent> two = queue.Oldest(2);
    if (two.size() < 2) return false;
    return BatchBody(appInstanceId, queue.UserProperties(), {two[1]}).size() < bytes;
}

void EventUploader::Settle(Outcome outcome, std::chrono::milliseconds retryAfter) {
    poked = true;  // more may be waiting
    // The longer of the back-off and the collector's requested wait applies. Split and Dropped
    // skip this and try again at once, but leave failures and warned alone, since nothing has been
    // accepted yet.
    if (outcome == Outcome::Retry) {
        ++failures;
        nextAttempt = Clock::now() + std::max(Backoff(), retryAfter);
        return;
    }
    if (outcome == Outcome::Sent) {
        failures = 0;
        warned.clear();
        // The limit recovers step by step: 3, 6, 12, 24, then 25.
        batchLimit = std::min(kMaxBatchEvents, batchLimit * 2);
    }
    nextAttempt = Clock::now();
}

void EventUploader::WarnOnce(const std::string& kind, const std::string& text) {
    if (warned == kind) return;
    warned = kind;
    Debug::LogWarning(text);
}

std::chrono::milliseconds EventUploader::Backoff() const {
    // Called with failures >= 1: base, 2 base, 4 base, ... up to max.
    auto wait = settings.retryBase;
    // Doubling stops once the maximum is reached, so many failures cannot overflow the wait. With
    // the defaults the ninth failure waits 256000 ms and the tenth 300000 ms, cut from 512000.
    for (int i = 1; i < failures && wait < settings.retryMax; ++i) wait *= 2;
    return std::min(wait, settings.retryMax);
}

std::string EventUploader::BatchBody(const std::string& appInstanceId,
                                     const std::map<std::string, std::string>& userProperties,
                                     const std::vector<QueuedEvent>& events) {
    nlohmann::json body;
    body["app_instance_id"] = appInstanceId;
    body["app_version"] = BuildInfo::Version();
    body["user_properties"] = nlohmann::json::object();
    for (const auto& [name, value] : userProperties) body["user_properties"][name] = value;
    body["events"] = nlohmann::json::array();
    for (const auto& e : events) {
        // With exceptions off, unreadable JSON gives a value that is not an object. The event is
        // then sent with empty parameters instead of holding up the queue.
        nlohmann::json params = nlohmann::json::parse(e.paramsJson, nullptr, false);
        if (!params.is_object()) params = nlohmann::json::object();
        body["events"].push_back(
            {{"event_id", e.id}, {"name", e.name}, {"timestamp_micros", e.timestampMicros}, {"params", params}});
    }
    // Invalid UTF-8 is replaced by a substitute character; the library's default would throw here.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace zv
