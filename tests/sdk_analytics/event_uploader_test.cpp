#include "sdk/analytics/event_uploader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "engine/base/build_info.h"
#include "engine/base/log.h"
#include "sdk/analytics/analytics_client.h"
#include "sdk/net/http_client.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace zv {
namespace {

using namespace std::chrono_literals;
using test::TempDir;
using testing::TestServer;

// A collector that records every batch it accepts; while down it answers
// 503, while refusing it answers the status set, and a batch of more events
// or bytes than its limits gets 413.
class Collector {
public:
    // The handlers keep a pointer to this object, so it must live as long as requests can arrive.
    // Tests create it before the server starts and before the client, which is then destroyed
    // first.
    explicit Collector(TestServer& server) {
        server.server().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on server threads while the test changes or reads the state, so each
            // access takes the mutex.
            std::lock_guard lock(mutex);
            // Counted before any refusal, so a test can wait for a number of failed tries.
            ++attempts;
            if (down) {
                res.status = 503;
                return;
            }
            if (refuse) {
                res.status = refuse;
                // Integer division picks out the 3xx codes, 307 / 100 being 3. The query is there
                // so a test can check that it stays out of the log.
                if (refuse / 100 == 3) res.set_header("Location", "/portal?token=secret");
                return;
            }
            auto batch = nlohmann::json::parse(req.body);
            // Going over either limit is enough for a 413, and a refused batch is not recorded.
            if (batch["events"].size() > maxEvents || req.body.size() > maxBytes) {
                res.status = 413;
                return;
            }
            batches.push_back(batch);
            res.status = 204;
        });
        // Where a redirect leads: a portal that takes anything.
        server.server().Get("/portal", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            ++portalVisits;
            res.status = 200;
        });
    }
    void SetDown(bool value) {
        std::lock_guard lock(mutex);
        down = value;
    }
    void SetRefuse(int status) {
        std::lock_guard lock(mutex);
        refuse = status;
    }
    void SetLimits(size_t events, size_t bytes) {
        std::lock_guard lock(mutex);
        maxEvents = events;
        maxBytes = bytes;
    }
    int Attempts() {
        std::lock_guard lock(mutex);
        return attempts;
    }
    int PortalVisits() {
        std::lock_guard lock(mutex);
        return portalVisits;
    }
    std::vector<nlohmann::json> Batches() {
        std::lock_guard lock(mutex);
        // Returns a copy, so the caller can walk it without the lock while more batches arrive.
        return batches;
    }

private:
    std::mutex mutex;
    bool down = false;
    int refuse = 0;
    size_t maxEvents = 1000, maxBytes = 1 << 30;
    int attempts = 0, portalVisits = 0;
    std::vector<nlohmann::json> batches;
};

// Waits (up to a generous limit) until the condition holds.
template <class F>
bool Eventually(F condition) {
    // 1000 rounds of 10 ms make about ten seconds. The condition runs many times, so it must bear
    // repeating; one last check follows the final sleep.
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

class EventUploaderTest : public ::testing::Test {
protected:
    AnalyticsSettings Settings(const std::string& endpoint) {
        AnalyticsSettings s;
        s.queueFile = dir.File("analytics.db");
        s.endpoint = endpoint;
        // Short waits let several retries happen within a fraction of a second.
        s.retryBase = 20ms;
        s.retryMax = 100ms;
        s.connectTimeoutMs = 1000;
        s.timeoutMs = 2000;
        return s;
    }
    // Every event name the collector accepted, in order.
    static std::vector<std::string> Names(const std::vector<nlohmann::json>& batches) {
        std::vector<std::string> names;
        for (const auto& b : batches) {
            for (const auto& e : b["events"]) names.push_back(e["name"]);
        }
        return names;
    }

    TempDir dir;
    TestServer server;
};

TEST_F(EventUploaderTest, BatchesCarryIdUserPropertiesAndEvents) {
    Collector collector(server);
    // Nothing is accepted until the property is set and all 60 events are queued. Every batch must
    // then carry the property, and the backlog has to be split.
    collector.SetDown(true);
    server.Start();
    AnalyticsClient client(Settings(server.Url("/collect")));
    client.SetUserProperty("ns_userprop_custom", "default");
    for (int i = 0; i < 60; ++i) client.LogEvent("ev_" + std::to_string(i), {{kParameterLevel, i}});
    collector.SetDown(false);
    ASSERT_TRUE(Eventually([&] { return client.Queue().Count() == 0; }));

    auto batches = collector.Batches();
    ASSERT_GE(batches.size(), 3u);
    for (const auto& b : batches) {
        EXPECT_EQ(b["app_instance_id"], client.AppInstanceId());
        EXPECT_EQ(b["app_version"], BuildInfo::Version());
        EXPECT_EQ(b["user_properties"], (nlohmann::json{{"ns_userprop_custom", "default"}}));
        // Other tests rely on batches being accepted whole, so the size limit is checked on each
        // one here.
        EXPECT_LE(b["events"].size(), kMaxBatchEvents);
        for (const auto& e : b["events"]) {
            EXPECT_TRUE(e["timestamp_micros"].is_number_integer());
            EXPECT_TRUE(e["event_id"].is_number_integer());
        }
    }
    EXPECT_EQ(batches[0]["events"][0]["name"], "ev_0");
    EXPECT_EQ(batches[0]["events"][0]["params"], (nlohmann::json{{"level", 0}}));
}

TEST_F(EventUploaderTest, EventsWaitOutAnOutageAndArriveOnceInOrder) {
    Collector collector(server);
    collector.SetDown(true);
    server.Start();
    std::vector<std::string> sent;
    {
        ScopedLogCapture log;
        AnalyticsClient client(Settings(server.Url("/collect")));
        for (int i = 0; i < 40; ++i) {
            sent.push_back("ev_" + std::to_string(i));
            client.LogEvent(sent.back());
        }
        ASSERT_TRUE(Eventually([&] { return collector.Attempts() >= 3; }));
        EXPECT_EQ(client.Queue().Count(), 40);
        // One warning for the outage, not one per retry.
        int warnings = 0;
        for (const auto& text : log->Texts()) warnings += text.find("failed (HTTP 503)") != std::string::npos;
        EXPECT_EQ(warnings, 1);
        collector.SetDown(false);
        for (int i = 40; i < 50; ++i) {
            sent.push_back("ev_" + std::to_string(i));
            client.LogEvent(sent.back());
        }
        ASSERT_TRUE(Eventually([&] { return client.Queue().Count() == 0; }));
    }
    EXPECT_EQ(Names(collector.Batches()), sent);
    std::set<int64_t> ids;
    for (const auto& b : collector.Batches()) {
        for (const auto& e : b["events"]) EXPECT_TRUE(ids.insert(e["event_id"].get<int64_t>()).second);
    }
}

TEST_F(EventUploaderTest, EventsQueuedWithNoCollectorAreSentNextRun) {
    // Nothing listens on this port in the first run. The server takes the same port later, because
    // the second client uses the same URL.
    int port = testing::ClosedPort();
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/collect";
    {
        AnalyticsClient client(Settings(url));
        client.LogEvent("ns_config_success");
        client.LogEvent("ns_ad_impression", {{kParameterItemId, "banner"}});
        std::this_thread::sleep_for(100ms);  // let a few attempts fail
        EXPECT_EQ(client.Queue().Count(), 2);
    }
    Collector collector(server);
    ASSERT_GT(server.server().bind_to_port("127.0.0.1", port), false);
    // listen_after_bind blocks until stop() is called, so it needs a thread of its own, which is
    // stopped and joined once the second client is gone.
    std::thread listening([&] { server.server().listen_after_bind(); });
    {
        AnalyticsClient client(Settings(url));
        ASSERT_TRUE(Eventually([&] { return client.Queue().Count() == 0; }));
    }
    server.server().stop();
    listening.join();
    EXPECT_EQ(Names(collector.Batches()), (std::vector<std::string>{"ns_config_success", "ns_ad_impression"}));
}

// Redirects and refusals keep every event: a captive portal, a moved
// collector, a wrong URL or an expired key must not empty the queue. One
// warning names the status (and where a redirect leads, without its query);
// once the collector takes them again, every event arrives once, in order.
TEST_F(EventUploaderTest, RedirectsAndRefusalsKeepTheEventsUntilAccepted) {
    for (int status : {301, 302, 307, 400, 401, 403, 404}) {
        SCOPED_TRACE(status);
        // Each status gets its own folder, server and collector, so no queued event or attempt
        // count carries over to the next.
        TempDir scratch;
        TestServer local;
        Collector collector(local);
        collector.SetRefuse(status);
        local.Start();
        ScopedLogCapture log;
        AnalyticsSettings settings = Settings(local.Url("/collect"));
        // Settings points at the fixture's folder, which all rounds share, so the queue file is
        // moved to this round's folder.
        settings.queueFile = scratch.File("analytics.db");
        AnalyticsClient client(settings);
        std::vector<std::string> sent;
        for (int i = 0; i < 37; ++i) {
            sent.push_back("ev_" + std::to_string(i));
            client.LogEvent(sent.back());
        }
        ASSERT_TRUE(Eventually([&] { return collector.Attempts() >= 3; }));
        EXPECT_EQ(client.Queue().Count(), 37);
        // Redirects must not be followed. After a 301 or 302 a client commonly repeats the request
        // as a GET; the portal would answer 200, and the events would look delivered.
        EXPECT_EQ(collector.PortalVisits(), 0);
        const std::string http = "(HTTP " + std::to_string(status) + ")";
        int warnings = 0;
        for (const auto& [level, line] : log->Lines()) {
            // Only lines with this status count, so other log output cannot upset the total.
            if (line.find(http) == std::string::npos) continue;
            ++warnings;
            // The count is the queue as the refusal came: the first batch may
            // leave before the last of the 37 is logged.
            EXPECT_TRUE(std::regex_search(line, std::regex(R"(\b([1-9]|[12][0-9]|3[0-7]) events stay queued)")))
                << line;
            if (status < 400) {
                EXPECT_NE(line.find("a redirect " + http + " to '/portal'"), std::string::npos) << line;
                EXPECT_EQ(line.find("secret"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(warnings, 1) << "one warning, not one per attempt";
        // Zero switches the refusal off; the next retry can then deliver the backlog.
        collector.SetRefuse(0);
        ASSERT_TRUE(Eventually([&] { return client.Queue().Count() == 0; }));
        EXPECT_EQ(Names(collector.Batches()), sent);
    }
}

// A collector that takes at most 10 events a batch: 413 halves the batch
// until it fits. A single event too large on its own is dropped, named.
TEST_F(EventUploaderTest, TooLargeBatchesAreSplitDownToOneEvent) {
    Collector collector(server);
    collector.SetLimits(10, 1000);  // room for ten small events, not for the large one
    collector.SetDown(true);
    server.Start();
    ScopedLogCapture log;
    AnalyticsClient client(Settings(server.Url("/collect")));
    std::vector<std::string> accepted;
    for (int i = 0; i < 37; ++i) {
        // Logged after ev_0 to ev_19, this is the 21st event, which is the queue id the warning
        // names below.
        if (i == 20) {
            std::vector<Parameter> large;
            // Ten parameters, a to j, of 100 characters each hold 1000 characters in values alone.
            // With the JSON around them the event passes the 1000-byte limit even in a batch of
            // one.
            for (char c = 'a'; c < 'k'; ++c) large.emplace_back(std::string(1, c), std::string(100, c));
            client.LogEvent("ev_huge", large);
        }
        accepted.push_back("ev_" + std::to_string(i));
        client.LogEvent(accepted.back());
    }
    collector.SetDown(false);
    // The queue can empty only if the large event is given up; otherwise it would stay queued for
    // good.
    ASSERT_TRUE(Eventually([&] { return client.Queue().Count() == 0; }));
    // All 37 small events arrive in order, so splitting neither loses nor repeats those next to
    // the large one.
    EXPECT_EQ(Names(collector.Batches()), accepted);
    for (const auto& b : collector.Batches()) EXPECT_LE(b["events"].size(), 10u);
    EXPECT_TRUE(log->ContainsSubstring("refused event 'ev_huge' (queued as 21) as too large (HTTP 413); dropped it"));
    int dropped = 0;
    for (const auto& [level, line] : log->Lines()) dropped += line.find("dropped") != std::string::npos;
    EXPECT_EQ(dropped, 1);
}

// A collector that answers 413 to every request, whatever its size, is
// refusing, not measuring: the queue stays whole (one warning, back-off),
// and a large oldest event is only dropped once a smaller request went in.
TEST_F(EventUploaderTest, CollectorRefusingEverySizeKeepsTheQueue) {
    Collector collector(server);
    collector.SetRefuse(413);
    server.Start();
    ScopedLogCapture log;
    AnalyticsClient client(Settings(server.Url("/collect")));
    std::vector<Parameter> large;
    for (char c = 'a'; c < 'k'; ++c) large.emplace_back(std::string(1, c), std::string(100, c));
    client.LogEvent("ev_huge", large);
    std::vector<std::string> sent;
    for (int i = 0; i < 36; ++i) {
        sent.push_back("ev_" + std::to_string(i));
        client.LogEvent(sent.back());
    }
    ASSERT_TRUE(Eventually([&] { return collector.Attempts() >= 12; }));
    EXPECT_EQ(client.Queue().Count(), 37);
    int warnings = 0;
    for (const auto& [level, line] : log->Lines()) {
        EXPECT_EQ(line.find("dropped"), std::string::npos) << line;
        warnings += line.find("refused the upload (HTTP 413)") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);

    // Now it measures: at most 1000 bytes a request. The small events go in
    // and the large one, too large on its own, is the only one dropped.
    collector.SetLimits(1000, 1000);
    collector.SetRefuse(0);
    ASSERT_TRUE(Eventually([&] { return client.Queue().Count() == 0; }));
    EXPECT_EQ(Names(collector.Batches()), sent);
    EXPECT_TRUE(log->ContainsSubstring("refused event 'ev_huge' (queued as 1) as too large (HTTP 413); dropped it"));
}

TEST_F(EventUploaderTest, NoEndpointKeepsEventsQueued) {
    AnalyticsClient client(Settings(""));
    client.LogEvent("ns_config_success");
    EXPECT_EQ(client.Queue().Count(), 1);
    ScopedLogCapture log;
    // The endpoint is judged in the constructor, so the capture has to exist already.
    AnalyticsClient bad(Settings("file:///collector"));
    EXPECT_TRUE(log->ContainsSubstring("refused (not an https URL); events stay queued"));
}

// Events and the app instance id would travel in clear over http.
TEST_F(EventUploaderTest, PlainHttpIsRefusedExceptToThisMachine) {
    // These hosts only resemble the local machine or hide the real name: the first address is part
    // of a longer domain, and in the last URL the host is what follows the @. Comparing the start
    // of the text would not be enough.
    for (const char* url :
         {"http://collector.example.com/batch", "http://127.0.0.1.example.com/x", "http://user@evil.example:80/"}) {
        ScopedLogCapture log;
        AnalyticsClient bad(Settings(url));
        EXPECT_TRUE(log->ContainsSubstring("http:// is allowed only to this machine; use https")) << url;
    }
    for (const char* url : {"https://collector.example.com/batch", "http://127.0.0.1:9/batch", "http://[::1]:9/",
                            "http://localhost:9/"}) {
        // An empty answer means there is no objection. Https passes for any host here, plain http
        // for the loopback addresses and localhost. Only the check is called, so nothing is sent.
        EXPECT_EQ(WhyNotSecureEndpoint(url), "") << url;
    }
}

TEST(EventUploaderBody, MalformedStoredParametersBecomeEmpty) {
    // Each row gives id, name, parameter text and time. Text that does not parse must not spoil
    // the whole body, so event b is sent with empty parameters and event a keeps its level of 2.
    std::string body = EventUploader::BatchBody("id", {}, {{1, "a", "{\"level\":2}", 10}, {2, "b", "not json", 11}});
    auto json = nlohmann::json::parse(body);
    EXPECT_EQ(json["events"][0]["params"]["level"], 2);
    EXPECT_EQ(json["events"][1]["params"], nlohmann::json::object());
    // No properties still give an object, not null, so the field has the same type in every batch.
    EXPECT_EQ(json["user_properties"], nlohmann::json::object());
}

}  // namespace
}  // namespace zv
