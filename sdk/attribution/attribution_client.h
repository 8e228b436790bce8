#pragma once
// The install-attribution SDK: one object per API key. Connect() reports a
// session (app, version, install id, time) to the endpoint of the build
// settings ("attribution.endpoint") in the background; with no
// endpoint set, the ping is written to the log instead. A ping is kept in
// the data folder until the endpoint has accepted it (2xx): one not sent by
// the end of the session, or refused, or redirected (redirects are not
// followed), is sent again at the next connect or the next launch. The API
// key goes only into the request's Authorization header and is never logged.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/background_work.h"
#include "sdk/attribution/ping_store.h"
#include "sdk/attribution/session_ping.h"

namespace zv {
struct HttpRequest;
struct HttpResponse;
class HttpFetch;
}  // namespace zv

namespace zv::attribution {

class AttributionClient {
public:
    // The object for this key; the same key always gives the same object.
    static AttributionClient& GetInstance(const std::string& apiKey);
    // Stops every object's worker and forgets them (tests).
    static void ResetInstances();
    // Seconds since 1970 for the pings; tests replace it.
    static void SetClock(std::function<int64_t()> clock);

    static bool IsValidKey(const std::string& apiKey);  // 32 upper-case letters and digits

    explicit AttributionClient(std::string apiKey);
    ~AttributionClient();
    AttributionClient(const AttributionClient&) = delete;
    AttributionClient& operator=(const AttributionClient&) = delete;

    // Returns at once; the ping is made and sent in the background.
    void Connect();

    // Waits until every connect so far has been sent, recorded or kept for
    // later; false if the time ran out first.
    bool WaitIdle(std::chrono::milliseconds timeout);

private:
    struct Ping;
    // Hands the pending connects to the sender: the worker thread on the
    // desktop, the event loop in the browser.
    void StartSending();
    // Keeps the new pings, then sends every kept one, oldest first, until
    // one is not accepted.
    void Run();
    void SendRound(const std::deque<Ping>& round);
    void SendNext();
    void FinishRound();
    std::string KeptText();
    bool UsableEndpoint(const std::string& endpoint);
    HttpRequest PingRequest(const std::string& endpoint, const StoredPing& ping);
    // Logs the outcome; true when the endpoint took the ping.
    bool Accepted(const std::string& endpoint, const HttpResponse& response);
    static std::string PingBody(const StoredPing& ping);
    // Logs how many pings the round delivered, if any.
    void ReportRound(const std::string& endpoint);
    // One warning per kind of failure in a row, not one per attempt.
    void WarnOnce(const std::string& kind, const std::string& text);
    static std::vector<StoredPing> ToStore(const std::deque<Ping>& pings);

    std::string apiKey;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    struct Ping {
        int64_t time = 0;
        std::string id;
        std::shared_ptr<BackgroundWork::Token> work;  // in flight until sent or kept
    };
    std::deque<Ping> pending;  // each connect not yet handled
    PingStore store;           // the worker's while it runs
    bool busy = false;
    bool stopping = false;
    std::atomic<bool> cancel{false};
    std::thread worker;               // the desktop's
    std::shared_ptr<HttpFetch> call;  // the browser's request in flight
    std::deque<Ping> sending;         // the browser's round in flight
    // The sender's: pings delivered in this round, and the kind of failure
    // last warned about.
    int sentInRound = 0;
    std::string warned;
};

}  // namespace zv::attribution
