/*
 * Follows config values through the client: FetchAsync gets them from a local server or a file,
 * ActivateFetched turns them into the ones GetValue reads, and a state file carries both sets into
 * the next client. Around that path the tests check when a fetch is refused, joined, cancelled or
 * answered without a request, and that failures leave the active values alone. Clients built from
 * the fixture's Settings within one test share one state file, so a later client starts from what
 * an earlier one stored. The fetches run in the background, so tests wait on the task before they
 * look at Info or activate.
 */
#include "sdk/remoteconfig/remote_config_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "sdk/net/http_client.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace zv {
namespace {

using namespace std::chrono_literals;
using test::TempDir;
using testing::Gate;
using testing::TestServer;

class RemoteConfigClientTest : public ::testing::Test {
protected:
    // The state file path is the same on each call within a test, which is what lets a second
    // client stand in for a restarted game.
    RemoteConfigSettings Settings(const std::string& url) {
        RemoteConfigSettings s;
        s.endpoint = url;
        s.stateFile = dir.File("rc_state.json");
        s.connectTimeoutMs = 1000;
        s.timeoutMs = 2000;
        // With a base of zero a failed fetch opens no waiting window, so the next fetch can go out
        // at once. The backoff test sets its own base.
        s.backoffBase = 0s;
        return s;
    }
    // Serves body with the given status on /config and counts requests.
    void Serve(int status, std::string body) {
        // Status and body are captured by value because the handler runs after Serve has returned.
        server.server().Get("/config", [this, status, body](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.status = status;
            res.set_content(body, "application/json");
        });
        // The server is running when Serve returns, so a test can pass server.Url() to Settings
        // right away. Called without a path, it leads to the /config route.
        server.Start();
    }

    TempDir dir;
    Gate gate;  // outlives the server, whose handler threads may still wait at it
    TestServer server;
    // Atomic because server threads count while the test thread reads.
    std::atomic<int> requests{0};
};

// A key is looked up in the activated values, then in the defaults, and otherwise gives empty text
// with the source Static. Here "a" is in both sets and changes from "default" to "remote" only at
// activation, not when the fetch ends.
TEST_F(RemoteConfigClientTest, ValuesComeFromActiveThenDefaultsThenEmpty) {
    Serve(200, R"({"a": "remote", "n": 7, "on": true, "f": 1.5})");
    RemoteConfigClient client(Settings(server.Url()));
    client.SetDefaults({{"a", std::string("default")}, {"b", 15}});
    EXPECT_EQ(client.GetValue("a").Text(), "default");
    EXPECT_EQ(client.GetValue("a").Source(), ValueSource::Default);

    auto fetch = client.FetchAsync(0s);
    ASSERT_TRUE(fetch.WaitFor(10s));
    ASSERT_TRUE(fetch.IsCompletedSuccessfully()) << fetch.Error();
    EXPECT_EQ(client.GetValue("a").Text(), "default") << "fetched values wait for activation";
    EXPECT_TRUE(client.ActivateFetched());
    EXPECT_FALSE(client.ActivateFetched()) << "nothing new the second time";

    // Numbers and booleans from the JSON are read back as text: 7 as "7", true as "true" and 1.5
    // as "1.5". The integer default 15 likewise reads as "15".
    struct Case {
        const char* key;
        const char* text;
        ValueSource source;
    } cases[] = {
        {"a", "remote", ValueSource::Remote}, {"n", "7", ValueSource::Remote},   {"on", "true", ValueSource::Remote},
        {"f", "1.5", ValueSource::Remote},    {"b", "15", ValueSource::Default}, {"missing", "", ValueSource::Static},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(client.GetValue(c.key).Text(), c.text) << c.key;
        EXPECT_EQ(client.GetValue(c.key).Source(), c.source) << c.key;
    }
    FetchInfo info = client.Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
    // A default time_point is the clock's epoch, the value that would mean no fetch time was
    // recorded.
    EXPECT_NE(info.fetchTime, FetchInfo::Clock::time_point{});
    // Keys joins active values and defaults in sorted order: "a" is in both but listed once, and
    // "b" is there although only the defaults have it.
    EXPECT_EQ(client.Keys(), (std::vector<std::string>{"a", "b", "f", "n", "on"}));
}

// A file endpoint goes through the same steps as a server: the values are fetched into the waiting
// set and need activation before GetValue sees them.
TEST_F(RemoteConfigClientTest, FileUrlIsFetchedLikeAService) {
    std::ofstream(dir.File("embedded.json")) << R"({"ns_x": "from file"})";
    RemoteConfigClient client(Settings(FileUrlFromPath(dir.File("embedded.json"))));
    auto fetch = client.FetchAsync(0s);
    ASSERT_TRUE(fetch.WaitFor(10s));
    ASSERT_TRUE(fetch.IsCompletedSuccessfully()) << fetch.Error();
    client.ActivateFetched();
    EXPECT_EQ(client.GetValue("ns_x").Text(), "from file");
}

// Parses the real asset, so a syntax error or an unsupported value in it shows up here.
TEST(RemoteConfigEmbedded, ShippedDefaultsParse) {
    std::ifstream in(std::string(ZOLVEY_ASSETS_DIR) + "/remote_config.json");
    ASSERT_TRUE(in);
    std::string body((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    auto values = ParseConfigValues(body, &error);
    ASSERT_TRUE(values) << error;
    // An empty object could parse without an error, so at least one value is asked for as well.
    EXPECT_GT(values->size(), 0u);
}

// One client first stores and activates "good". Each later client is given an endpoint that fails
// in its own way, and must report the failure, have nothing to activate and still return "good",
// which it can only know from the shared state file.
TEST_F(RemoteConfigClientTest, FailedFetchesKeepTheActiveValues) {
    // 3009 bytes in all, over the limit of 2000 set below. The JSON itself is valid, so only its
    // size can be the reason for refusing it.
    std::string big = "{\"k\": \"" + std::string(3000, 'x') + "\"}";
    server.server().Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"k": "good"})", "application/json");
    });
    server.server().Get("/error", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content(R"({"k": "bad"})", "application/json");
    });
    server.server().Get("/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>maintenance</html>", "text/html");
    });
    server.server().Get("/array", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"(["k", "bad"])", "application/json");
    });
    // The key "k" is fine by itself, but the object under "o" makes the whole answer unusable.
    // Taking over just the good keys would replace "good" with "bad".
    server.server().Get("/nested", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"k": "bad", "o": {"x": 1}})", "application/json");
    });
    server.server().Get("/null", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"k": null})", "application/json");
    });
    server.server().Get(
        "/big", [big](const httplib::Request&, httplib::Response& res) { res.set_content(big, "application/json"); });
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(1500ms);
        res.set_content(R"({"k": "bad"})", "application/json");
    });
    server.Start();
    {
        // Leaves the state file with "k" active. The client is gone before the failing ones are
        // built.
        RemoteConfigClient good(Settings(server.Url()));
        ASSERT_TRUE(good.FetchAsync(0s).WaitFor(10s));
        ASSERT_TRUE(good.ActivateFetched());
    }
    std::string refused = "http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/config";
    for (std::string url : {server.Url("/error"), server.Url("/text"), server.Url("/array"), server.Url("/nested"),
                            server.Url("/null"), server.Url("/big"), server.Url("/slow"), refused}) {
        ScopedLogCapture log;
        RemoteConfigSettings s = Settings(url);
        s.maxResponseBytes = 2000;
        // A third of the 1500 ms that the /slow handler sleeps, so that fetch ends by timeout.
        s.timeoutMs = 500;
        RemoteConfigClient client(s);
        // Earlier turns have already recorded failures in the state file. The zero backoff base
        // keeps them from throttling this fetch, which would change the expected reason from Error
        // to Throttled.
        auto fetch = client.FetchAsync(0s);
        ASSERT_TRUE(fetch.WaitFor(10s)) << url;
        EXPECT_TRUE(fetch.IsFaulted()) << url;
        EXPECT_FALSE(client.ActivateFetched()) << url;
        EXPECT_EQ(client.GetValue("k").Text(), "good") << url;
        FetchInfo info = client.Info();
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure) << url;
        EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Error) << url;
        EXPECT_TRUE(log->ContainsSubstring("Remote config fetch from")) << url;
    }
}

// The backoff base is zero here, so the waiting window can come only from the Retry-After header.
TEST_F(RemoteConfigClientTest, TooManyRequestsThrottlesUntilRetryAfter) {
    server.server().Get("/config", [this](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.status = 429;
        res.set_header("Retry-After", "120");
    });
    server.Start();
    RemoteConfigClient client(Settings(server.Url()));
    // Taken before the fetch to give a lower bound for the window's start, while the upper bound
    // uses the time after it. With 120 s asked for, the end must lie between before + 119 s and
    // now + 121 s, one second of slack each way.
    auto before = FetchInfo::Clock::now();
    auto fetch = client.FetchAsync(0s);
    ASSERT_TRUE(fetch.WaitFor(10s));
    EXPECT_TRUE(fetch.IsFaulted());
    FetchInfo info = client.Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_GE(info.throttledEndTime, before + 119s);
    EXPECT_LE(info.throttledEndTime, FetchInfo::Clock::now() + 121s);

    // Inside the window the service is not asked again.
    auto again = client.FetchAsync(0s);
    ASSERT_TRUE(again.WaitFor(10s));
    EXPECT_TRUE(again.IsFaulted());
    EXPECT_EQ(client.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    // Still one: the second fetch failed without reaching the server.
    EXPECT_EQ(requests.load(), 1);
}

// An expiry of zero asks for fresh values, yet the client's own interval wins: the second fetch
// fails as Throttled although the first one succeeded.
TEST_F(RemoteConfigClientTest, MinimumFetchIntervalAppliesWhateverTheExpiry) {
    Serve(200, R"({"k": "v"})");
    RemoteConfigSettings s = Settings(server.Url());
    s.minimumFetchInterval = 3600s;
    RemoteConfigClient client(s);
    ASSERT_TRUE(client.FetchAsync(0s).WaitFor(10s));
    EXPECT_EQ(client.Info().lastFetchStatus, LastFetchStatus::Success);
    auto second = client.FetchAsync(0s);
    ASSERT_TRUE(second.WaitFor(10s));
    EXPECT_TRUE(second.IsFaulted());
    FetchInfo info = client.Info();
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    // The window runs 3600 s from the first fetch, and the check leaves 100 s for a slow test run.
    EXPECT_GT(info.throttledEndTime, FetchInfo::Clock::now() + 3500s);
    EXPECT_EQ(requests.load(), 1);
}

// Values fetched a moment ago are younger than the 3600 s allowed, so the fetch succeeds without a
// request. This differs from the minimum interval, where a fetch that comes too early ends as a
// fault.
TEST_F(RemoteConfigClientTest, CacheExpiryServesRecentValuesWithoutAsking) {
    Serve(200, R"({"k": "v"})");
    RemoteConfigClient client(Settings(server.Url()));
    ASSERT_TRUE(client.FetchAsync(0s).WaitFor(10s));
    auto cached = client.FetchAsync(3600s);
    ASSERT_TRUE(cached.WaitFor(10s));
    EXPECT_TRUE(cached.IsCompletedSuccessfully());
    EXPECT_EQ(requests.load(), 1);
    ASSERT_TRUE(client.FetchAsync(0s).WaitFor(10s));
    EXPECT_EQ(requests.load(), 2) << "expiry zero always asks";
}

// The wait starts at the base and doubles with each failure in a row: 10 s after the first, then
// 20, 40 and 80 s after the fourth. The maximum of 3600 s does not come into play.
TEST_F(RemoteConfigClientTest, FailuresBackOffExponentially) {
    Serve(503, "");
    RemoteConfigSettings s = Settings(server.Url());
    s.backoffBase = 10s;
    s.backoffMax = 3600s;
    {
        RemoteConfigClient client(s);
        ASSERT_TRUE(client.FetchAsync(0s).WaitFor(10s));
        FetchInfo info = client.Info();
        EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Error);
        // One failure gives a wait of about 10 s. The lower bound is looser because time passes
        // between the fetch and this check.
        EXPECT_GT(info.throttledEndTime, FetchInfo::Clock::now() + 8s);
        EXPECT_LT(info.throttledEndTime, FetchInfo::Clock::now() + 11s);
        auto refused = client.FetchAsync(0s);
        ASSERT_TRUE(refused.WaitFor(10s));
        EXPECT_TRUE(refused.IsFaulted());
        // The refusal replaces the reason Error with Throttled and sends nothing, so the request
        // count stays at one.
        EXPECT_EQ(client.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
        EXPECT_EQ(requests.load(), 1);
    }
    // Three failures behind us and the window over: the fourth waits 80 s.
    nlohmann::json state = nlohmann::json::parse(std::ifstream(s.stateFile));
    // The file is edited between two clients: the first is gone and can no longer write it, and
    // the second reads it while being constructed.
    state["info"]["consecutiveFailures"] = 3;
    // Zero is the epoch, long past, so the next fetch is let through while the count of failures
    // stays in force.
    state["info"]["throttledEndTime"] = 0;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next client opens it.
    std::ofstream(s.stateFile) << state.dump();
    RemoteConfigClient client(s);
    ASSERT_TRUE(client.FetchAsync(0s).WaitFor(10s));
    EXPECT_EQ(requests.load(), 2);
    EXPECT_GT(client.Info().throttledEndTime, FetchInfo::Clock::now() + 78s);
    EXPECT_LT(client.Info().throttledEndTime, FetchInfo::Clock::now() + 81s);
}

// The gate holds the answer back at the server, so the second FetchAsync surely meets a request in
// flight instead of a finished one.
TEST_F(RemoteConfigClientTest, FetchWhileOneIsInFlightJoinsIt) {
    server.server().Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        gate.WaitOpen(5s);
        res.set_content(R"({"k": "v"})", "application/json");
    });
    server.Start();
    RemoteConfigClient client(Settings(server.Url()));
    client.SetDefaults({{"k", std::string("default")}});
    auto first = client.FetchAsync(0s);
    // Returns once the handler is at the gate. Without it, the checks below could run before the
    // request had reached the server.
    gate.WaitReached();
    auto second = client.FetchAsync(0s);
    // Both callers get the same task, so one answer completes both and the server counts a single
    // request.
    EXPECT_TRUE(first == second);
    EXPECT_EQ(client.Info().lastFetchStatus, LastFetchStatus::Pending);
    // Getters answer at once while the request is held at the server.
    EXPECT_EQ(client.GetValue("k").Text(), "default");
    // Has to be checked before the gate opens, as the task may complete at any moment after that.
    EXPECT_FALSE(first.IsCompleted());
    gate.Open();
    ASSERT_TRUE(second.WaitFor(10s));
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_EQ(requests.load(), 1);
}

// Destroying the client must end a running fetch as cancelled, and must not leave its task pending
// for whoever still holds it.
TEST_F(RemoteConfigClientTest, ShuttingDownCancelsTheFetchInFlight) {
    server.server().Get("/config", [&](const httplib::Request&, httplib::Response& res) { gate.WaitOpen(3s); });
    server.Start();
    // Declared outside the block so that the task can be examined after the client is gone.
    Task<Unit> fetch;
    {
        RemoteConfigClient client(Settings(server.Url()));
        fetch = client.FetchAsync(0s);
        // Makes sure the request is at the server, so that the destructor meets a transfer under
        // way and not one still waiting to start.
        gate.WaitReached();
    }
    // Opened only after the client's destructor has returned, so the cancellation cannot lean on
    // an answer. It also lets the waiting handler thread finish.
    gate.Open();
    // Asked without waiting: the task must already be complete when the destructor returns.
    ASSERT_TRUE(fetch.IsCompleted());
    EXPECT_TRUE(fetch.IsCanceled());
}

// The first answer is activated and the second only fetched. The new client must keep the two
// apart: it reads "first" at once and "second" only after activating, with no further request.
TEST_F(RemoteConfigClientTest, ValuesSurviveARestart) {
    server.server().Get("/config", [this](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content(requests == 1 ? R"({"k": "first"})" : R"({"k": "second"})", "application/json");
    });
    server.Start();
    {
        RemoteConfigClient client(Settings(server.Url()));
        ASSERT_TRUE(client.FetchAsync(0s).WaitFor(10s));
        client.ActivateFetched();
        ASSERT_TRUE(client.FetchAsync(0s).WaitFor(10s));  // fetched, left inactive
    }
    RemoteConfigClient restarted(Settings(server.Url()));
    EXPECT_EQ(restarted.GetValue("k").Text(), "first");
    EXPECT_EQ(restarted.Info().lastFetchStatus, LastFetchStatus::Success);
    // True shows that the state file also remembers that the fetched set had not been activated
    // yet.
    EXPECT_TRUE(restarted.ActivateFetched());
    EXPECT_EQ(restarted.GetValue("k").Text(), "second");
    EXPECT_FALSE(std::filesystem::exists(dir.File("rc_state.json.tmp")));
}

// Each text goes in place of the state file before a client is built. The client must start empty
// with a warning, set the file aside, and then fetch, activate and store as usual.
TEST_F(RemoteConfigClientTest, DamagedStateIsIgnoredWithAWarning) {
    Serve(200, R"({"k": "fresh"})");
    // The texts go from no JSON at all, through a cut-off object, a wrong top-level type and
    // another format number, to files with the right layout and one bad entry: a stored value that
    // is a number instead of text, a status of 9, or times out of range. The last one, 1e400, is
    // too large for a double.
    const char* damaged[] = {
        "",
        "garbage",
        R"({"format": 1, "fetched": {"values": {}, "time": 0)",
        R"([1, 2, 3])",
        R"({"format": 2})",
        R"({"format": 1, "fetched": {"values": {"k": 5}, "time": 0, "activated": true},
            "active": {"values": {}, "time": 0}, "info": {}})",
        R"({"format": 1, "fetched": {"values": {}, "time": 0, "activated": true},
            "active": {"values": {"k": "x"}, "time": 0},
            "info": {"lastFetchStatus": 9, "lastFetchFailureReason": 0, "throttledEndTime": 0,
                     "fetchTime": 0, "lastAttemptTime": 0, "consecutiveFailures": 0}})",
        // A time past what the clock can hold (the year 2262 and later).
        R"({"format": 1, "fetched": {"values": {}, "time": 9300000000000000, "activated": true},
            "active": {"values": {"k": "x"}, "time": 0},
            "info": {"lastFetchStatus": 0, "lastFetchFailureReason": 0, "throttledEndTime": 0,
                     "fetchTime": 0, "lastAttemptTime": 0, "consecutiveFailures": 0}})",
        R"({"format": 1, "fetched": {"values": {}, "time": 0, "activated": true},
            "active": {"values": {"k": "x"}, "time": -9223372036854775807},
            "info": {"lastFetchStatus": 0, "lastFetchFailureReason": 0, "throttledEndTime": 0,
                     "fetchTime": 0, "lastAttemptTime": 0, "consecutiveFailures": 0}})",
        R"({"format": 1e400})",
    };
    // Counts the texts so far. Each turn must add exactly one file, so an aside that overwrote an
    // earlier one would leave the directory count behind.
    int asides = 0;
    for (const char* text : damaged) {
        std::ofstream(dir.File("rc_state.json"), std::ios::trunc) << text;
        ScopedLogCapture log;
        RemoteConfigClient client(Settings(server.Url()));
        EXPECT_TRUE(log->ContainsSubstring("is damaged")) << text;
        // Kept aside for a look, each under its own name.
        EXPECT_TRUE(log->ContainsSubstring("kept as " + dir.File("rc_state.json.damaged-"))) << text;
        int kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.str())) {
            kept += entry.path().filename().string().rfind("rc_state.json.damaged-", 0) == 0;
        }
        EXPECT_EQ(kept, ++asides) << text;
        // Several of the texts hold "k": "x" among the active values, so an empty result shows
        // that a damaged file is dropped as a whole and not used in part.
        EXPECT_EQ(client.GetValue("k").Text(), "") << text;
        ASSERT_TRUE(client.FetchAsync(0s).WaitFor(10s));
        client.ActivateFetched();  // writes a good file over the damaged one
        // Reads the file just written. "fresh" can only come from there, as this client has
        // fetched nothing.
        RemoteConfigClient restarted(Settings(server.Url()));
        EXPECT_EQ(restarted.GetValue("k").Text(), "fresh") << text;
    }
}

// The check judges the settings and not whether a service answers: names under .example are
// reserved and lead to no real host, yet such an https endpoint is Available. Being disabled is
// reported even when the endpoint is good, plain http passes only for the local machine, and an
// empty endpoint is invalid.
TEST_F(RemoteConfigClientTest, DependencyCheckNamesWhyTheServiceIsUnavailable) {
    struct Case {
        bool enabled;
        std::string endpoint;
        DependencyStatus status;
        const char* name;
    } cases[] = {
        {true, "https://config.example/rc", DependencyStatus::Available, "Available"},
        {true, "file:///x.json", DependencyStatus::Available, "Available"},
        {false, "https://config.example/rc", DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
        {true, "ftp://config.example/rc", DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
        // Its values choose the adverts: never in clear over a network.
        {true, "http://config.example/rc", DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
        {true, "http://127.0.0.1:9/rc", DependencyStatus::Available, "Available"},
        {true, "", DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    };
    for (const auto& c : cases) {
        RemoteConfigSettings s = Settings(c.endpoint);
        s.enabled = c.enabled;
        RemoteConfigClient client(s);
        auto check = client.CheckDependenciesAsync();
        ASSERT_TRUE(check.WaitFor(5s));
        EXPECT_EQ(check.Result(), c.status) << c.endpoint;
        // Compares the characters, since comparing two const char* with EXPECT_EQ would compare
        // addresses.
        EXPECT_STREQ(DependencyStatusName(check.Result()), c.name);
    }
}

}  // namespace
}  // namespace zv
