#include "sdk/attribution/attribution_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/build_info.h"
#include "engine/base/build_settings.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "sdk/attribution/install_id.h"
#include "sdk/attribution/ping_store.h"
#include "tests/support/test_server.h"

namespace zv::attribution {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr const char* kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

// A collector on 127.0.0.1 that keeps what it receives.
class Collector {
public:
    struct Received {
        std::string path, authorization, contentType, body, method;
    };

    // The handlers run on the server's threads while the test thread calls Got and Answer, so
    // received, status and location are touched under the mutex.
    Collector() {
        auto keep = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            received.push_back({req.path, req.get_header_value("Authorization"), req.get_header_value("Content-Type"),
                                req.body, req.method});
            // Just /ping gives the configured answer; /elsewhere replies 200, so a followed
            // redirect would look like a success and show up as an extra request.
            res.status = req.path == "/ping" ? status : 200;
            if (!location.empty() && req.path == "/ping") res.set_header("Location", location);
            res.set_content("{}", "application/json");
        };
        http.server().Post("/ping", keep);
        // Where a redirect leads: a client that followed one would arrive here.
        http.server().Get("/elsewhere", keep);
        http.server().Post("/elsewhere", keep);
        http.Start();
    }
    // Stops the server before the members go: http is declared first and would be destroyed last,
    // after the mutex and the list its handlers use.
    ~Collector() { http.Stop(); }
    std::string Url() const { return http.Url("/ping"); }
    std::vector<Received> Got() {
        std::lock_guard lock(mutex);
        return received;
    }
    void Answer(int code, std::string redirectTo = "") {
        std::lock_guard lock(mutex);
        status = code;
        location = std::move(redirectTo);
    }
    // The times of the pings received, in order of arrival.
    std::vector<int64_t> Times() {
        std::vector<int64_t> times;
        for (const auto& r : Got()) times.push_back(json::parse(r.body)["time"].get<int64_t>());
        return times;
    }

private:
    zv::testing::TestServer http;
    std::mutex mutex;
    std::vector<Received> received;
    int status = 200;
    std::string location;
};

// A collector that takes the request and answers only once released.
class HeldCollector {
public:
    // wait_for gives up the mutex while it sleeps, which lets WaitArrived and Release take it. One
    // condition variable carries both signals, so the waits test their own flag and both sides use
    // notify_all. The 30 s bound frees the server thread even if nobody calls Release.
    HeldCollector() {
        http.server().Post("/ping", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            arrived = true;
            changed.notify_all();
            changed.wait_for(lock, 30s, [this] { return open; });
            res.status = 200;
        });
        http.Start();
    }
    // Opens first, or a handler still waiting could hold up the stop for as long as 30 s.
    ~HeldCollector() {
        Release();
        http.Stop();
    }
    std::string Url() const { return http.Url("/ping"); }
    bool WaitArrived() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [this] { return arrived; });
    }
    void Release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }

private:
    zv::testing::TestServer http;
    std::mutex mutex;
    std::condition_variable changed;
    bool arrived = false, open = false;
};

// A loopback port with nothing behind it: bound once, then released.
int ClosedPort() {
    // The socket is bound but never listens, and after the close a connect to its port on this
    // machine is refused. That gives a quick CouldNotConnect instead of a timeout.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port; getsockname then writes the chosen one into addr, in
    // network byte order, hence ntohs.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class AttributionClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's folder.
        dir =
            std::filesystem::temp_directory_path() / ("zv_attribution_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id and test may have left.
        std::filesystem::remove_all(dir);
        Paths::SetDataDir(dir.string());
        AttributionClient::SetClock([] { return int64_t(1700000000); });
        // Not a member: Connect reads it on the caller's thread only.
        nextTime = 1700000000;
        UseEndpoint("");
    }
    void TearDown() override {
        // The clients go before the clock, settings and folder they work with. The counting clock
        // captures this fixture, so leaving it set would leave a dangling pointer once the test
        // object is gone.
        AttributionClient::ResetInstances();
        AttributionClient::SetClock(nullptr);
        BuildSettings::Set(json::object());
        std::filesystem::remove_all(dir);
    }
    // Replaces the whole build settings, not just the endpoint. The tests also call it between two
    // connects of one client, which then uses the new address.
    void UseEndpoint(const std::string& url) {
        BuildSettings::Set({{"productName", "Zolvey"}, {"attribution", {{"apiKey", kKey}, {"endpoint", url}}}});
    }
    // Each connect one second after the one before, to tell them apart.
    void UseCountingClock() {
        // Post-increment: the first connect gets 1700000000, the second 1700000001.
        AttributionClient::SetClock([this] { return nextTime++; });
    }
    std::string PingsFile() const { return PingStore::PathFor(kKey); }
    std::filesystem::path dir;
    int64_t nextTime = 0;
};

TEST_F(AttributionClientTest, OneObjectPerKey) {
    AttributionClient& a = AttributionClient::GetInstance(kKey);
    EXPECT_EQ(&a, &AttributionClient::GetInstance(kKey));
    EXPECT_NE(&a, &AttributionClient::GetInstance("ZYXWVUTSRQPONMLKJIHGFEDCBA987654"));
}

TEST_F(AttributionClientTest, SendsTheSessionPingToTheEndpoint) {
    Collector collector;
    UseEndpoint(collector.Url());
    ScopedLogCapture log;
    auto& client = AttributionClient::GetInstance(kKey);
    client.Connect();
    ASSERT_TRUE(client.WaitIdle(10s));

    auto got = collector.Got();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].authorization, std::string("Bearer ") + kKey);
    EXPECT_EQ(got[0].contentType, "application/json");
    json ping = json::parse(got[0].body);
    EXPECT_EQ(ping["app"], "Zolvey");
    EXPECT_EQ(ping["version"], BuildInfo::Version());
    EXPECT_EQ(ping["time"], 1700000000);
    EXPECT_EQ(ping["install_id"], InstallId::Get());
    EXPECT_TRUE(IsPingId(ping["ping_id"].get<std::string>())) << ping;
    EXPECT_TRUE(log->Contains("Attribution: 1 session ping sent to " + collector.Url()));
    EXPECT_FALSE(log->ContainsSubstring(kKey));

    // Every connect is one more ping, with the same install id and time
    // (the clock stands still) and an id of its own.
    client.Connect();
    client.Connect();
    ASSERT_TRUE(client.WaitIdle(10s));
    got = collector.Got();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(json::parse(got[2].body)["install_id"], ping["install_id"]);
    std::set<std::string> ids;
    for (const auto& r : got) ids.insert(json::parse(r.body)["ping_id"].get<std::string>());
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(AttributionClientTest, InstallIdSurvivesARestart) {
    Collector collector;
    UseEndpoint(collector.Url());
    AttributionClient::GetInstance(kKey).Connect();
    ASSERT_TRUE(AttributionClient::GetInstance(kKey).WaitIdle(10s));
    AttributionClient::ResetInstances();  // as a new process would start
    AttributionClient::GetInstance(kKey).Connect();
    ASSERT_TRUE(AttributionClient::GetInstance(kKey).WaitIdle(10s));
    auto got = collector.Got();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(json::parse(got[0].body)["install_id"], json::parse(got[1].body)["install_id"]);
}

TEST_F(AttributionClientTest, WithoutEndpointThePingGoesToTheLogWithoutTheKey) {
    ScopedLogCapture log;
    auto& client = AttributionClient::GetInstance(kKey);
    client.Connect();
    ASSERT_TRUE(client.WaitIdle(10s));
    const std::string prefix = "Attribution: no endpoint set; session ping recorded: ";
    ASSERT_TRUE(log->ContainsSubstring(prefix));
    std::string line;
    for (const auto& text : log->Texts()) {
        if (text.rfind(prefix, 0) == 0) line = text.substr(prefix.size());
    }
    json ping = json::parse(line);
    EXPECT_TRUE(IsPingId(ping["ping_id"].get<std::string>())) << line;
    ping.erase("ping_id");
    EXPECT_EQ(ping, (json{{"app", "Zolvey"},
                          {"version", BuildInfo::Version()},
                          {"install_id", InstallId::Get()},
                          {"time", 1700000000}}));
    EXPECT_FALSE(log->ContainsSubstring(kKey));
}

TEST_F(AttributionClientTest, FailuresAreLoggedWithoutTheKeyOrTheQuery) {
    Collector collector;
    collector.Answer(500);
    UseEndpoint(collector.Url() + "?token=SECRET-IN-QUERY");
    ScopedLogCapture log;
    auto& client = AttributionClient::GetInstance(kKey);
    client.Connect();
    ASSERT_TRUE(client.WaitIdle(10s));
    const std::string failed = "Attribution: session ping to " + collector.Url() + " failed (HTTP 500)";
    EXPECT_TRUE(log->ContainsSubstring(failed));
    // The same failure again warns no more (one warning a streak).
    client.Connect();
    ASSERT_TRUE(client.WaitIdle(10s));
    EXPECT_EQ(collector.Got().size(), 2u);  // the first ping again; the round stops there
    int warnings = 0;
    for (const auto& text : log->Texts()) warnings += text.find(failed) != std::string::npos;
    EXPECT_EQ(warnings, 1);

    // Nobody listening at all.
    int port = ClosedPort();
    UseEndpoint("http://127.0.0.1:" + std::to_string(port) + "/ping");
    client.Connect();
    ASSERT_TRUE(client.WaitIdle(20s));
    EXPECT_TRUE(log->ContainsSubstring("failed (CouldNotConnect)"));
    EXPECT_FALSE(log->ContainsSubstring(kKey));
    EXPECT_FALSE(log->ContainsSubstring("SECRET-IN-QUERY"));
}

TEST_F(AttributionClientTest, BadKeysAndEndpointsAreRefusedWithAMessage) {
    struct Case {
        std::string key;
        std::string endpoint;
        std::string message;
    };
    const Case cases[] = {
        {"", "", "Attribution: no API key set; not connecting"},
        {"abcdefghijklmnopqrstuvwxyz012345", "", "Attribution: the API key is not 32 upper-case letters and digits"},
        {"ABC", "", "Attribution: the API key is not 32 upper-case letters and digits"},
        {kKey, "file:///etc/passwd", "refused (not an https URL); session ping recorded"},
        // The key would travel in clear as a bearer token.
        {kKey, "http://collector.example.com/ping", "refused (http:// is allowed only to this machine; use https)"},
    };
    Collector collector;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " " + c.endpoint);
        UseEndpoint(c.endpoint);
        ScopedLogCapture log;
        auto& client = AttributionClient::GetInstance(c.key);
        client.Connect();
        ASSERT_TRUE(client.WaitIdle(10s));
        EXPECT_TRUE(log->ContainsSubstring(c.message));
        // Any text contains an empty string, so this check would fail for the row without a key.
        if (!c.key.empty()) {
            EXPECT_FALSE(log->ContainsSubstring(c.key));
        }
    }
    EXPECT_TRUE(collector.Got().empty());
}

TEST_F(AttributionClientTest, ConnectReturnsAtOnceWhileTheServerIsSlow) {
    httplib::Server slow;
    std::atomic<bool> release{false};
    slow.Post("/ping", [&](const httplib::Request&, httplib::Response& res) {
        while (!release) std::this_thread::sleep_for(5ms);
        res.status = 200;
    });
    int port = slow.bind_to_any_port("127.0.0.1");
    std::thread t([&] { slow.listen_after_bind(); });
    UseEndpoint("http://127.0.0.1:" + std::to_string(port) + "/ping");

    auto& client = AttributionClient::GetInstance(kKey);
    client.Connect();
    EXPECT_FALSE(client.WaitIdle(200ms));  // still in flight: Connect did not wait for it
    // Must precede the stop and join: while the handler loops, the server's worker cannot finish
    // and the join would hang.
    release = true;
    EXPECT_TRUE(client.WaitIdle(10s));
    slow.stop();
    t.join();
}

// A ping leaves the data folder only once the endpoint has accepted it;
// whatever stopped it (no server, a refusal, a redirect, the end of the
// process with the request in flight or not yet made), the next launch
// sends it, oldest first.
TEST_F(AttributionClientTest, UnsentPingsAreSentAtTheNextLaunch) {
    UseCountingClock();
    Collector collector;
    const std::string down = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ping";

    // Launch 1: nobody listening.
    UseEndpoint(down);
    AttributionClient::GetInstance(kKey).Connect();
    AttributionClient::GetInstance(kKey).Connect();
    ASSERT_TRUE(AttributionClient::GetInstance(kKey).WaitIdle(20s));
    AttributionClient::ResetInstances();

    // Launch 2: the collector refuses.
    UseEndpoint(collector.Url());
    collector.Answer(400);
    AttributionClient::GetInstance(kKey).Connect();
    ASSERT_TRUE(AttributionClient::GetInstance(kKey).WaitIdle(10s));
    AttributionClient::ResetInstances();
    EXPECT_EQ(collector.Times(), (std::vector<int64_t>{1700000000}));  // stopped at the first refusal

    // Launch 3: the process ends with one ping in flight and one not yet
    // taken up by the worker.
    {
        HeldCollector held;
        UseEndpoint(held.Url());
        auto& client = AttributionClient::GetInstance(kKey);
        client.Connect();
        ASSERT_TRUE(held.WaitArrived());
        client.Connect();
        AttributionClient::ResetInstances();  // cancels the request in flight
    }

    // Launch 4: all of them, in order, then the new one.
    collector.Answer(200);
    UseEndpoint(collector.Url());
    ScopedLogCapture log;
    AttributionClient::GetInstance(kKey).Connect();
    ASSERT_TRUE(AttributionClient::GetInstance(kKey).WaitIdle(10s));
    AttributionClient::ResetInstances();
    const std::vector<int64_t> all = {1700000000, 1700000001, 1700000002, 1700000003, 1700000004, 1700000005};
    std::vector<int64_t> sent = collector.Times();
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(std::vector<int64_t>(sent.begin() + 1, sent.end()), all);
    EXPECT_TRUE(log->Contains("Attribution: 6 session pings sent to " + collector.Url()));
    // The ping refused at launch 2 came again with its id: the service can
    // tell it from a new session.
    auto got = collector.Got();
    auto idOf = [&](size_t i) { return json::parse(got[i].body)["ping_id"].get<std::string>(); };
    EXPECT_EQ(idOf(0), idOf(1));
    std::set<std::string> ids;
    for (size_t i = 1; i < got.size(); ++i) ids.insert(idOf(i));
    EXPECT_EQ(ids.size(), 6u);

    // Launch 5: what was accepted is not sent again.
    AttributionClient::GetInstance(kKey).Connect();
    ASSERT_TRUE(AttributionClient::GetInstance(kKey).WaitIdle(10s));
    sent = collector.Times();
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent.back(), 1700000006);
}

// A redirect is not followed (the POST would become a GET, and the key would
// go to wherever it points): the ping stays for later, with a warning
// naming the status and the place, without its query.
TEST_F(AttributionClientTest, RedirectsAreNotFollowedAndThePingIsKept) {
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        // With no client and no file left over, each status starts with nothing waiting, so the
        // message can count exactly 1 ping kept.
        AttributionClient::ResetInstances();
        std::filesystem::remove(PingsFile());
        Collector collector;
        // Cuts the 5 characters of /ping off the URL and puts /elsewhere on the same server, whose
        // handlers would record a followed redirect as GET or POST.
        const std::string elsewhere =
            collector.Url().substr(0, collector.Url().size() - std::string("/ping").size()) + "/elsewhere";
        collector.Answer(status, elsewhere + "?token=SECRET-IN-QUERY");
        UseEndpoint(collector.Url());
        ScopedLogCapture log;
        auto& client = AttributionClient::GetInstance(kKey);
        client.Connect();
        ASSERT_TRUE(client.WaitIdle(10s));
        auto got = collector.Got();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].path, "/ping");
        EXPECT_TRUE(log->ContainsSubstring("Attribution: session ping to " + collector.Url() +
                                           " answered a redirect (HTTP " + std::to_string(status) + ") to '" +
                                           elsewhere + "'; pings do not follow redirects, 1 session pings kept"));
        EXPECT_FALSE(log->ContainsSubstring("SECRET-IN-QUERY"));
        EXPECT_FALSE(log->ContainsSubstring("session ping sent"));

        // Once the collector takes it, the kept ping goes first.
        collector.Answer(200);
        client.Connect();
        ASSERT_TRUE(client.WaitIdle(10s));
        got = collector.Got();
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[1].body, got[0].body);
        EXPECT_EQ(got[1].method, "POST");
    }
}

// Whatever is in the pings file's place, the client warns, sets it aside
// and goes on with the new pings.
TEST_F(AttributionClientTest, ADamagedPingsFileIsSetAsideWithAWarning) {
    struct Case {
        std::string content;  // empty: a folder in the file's place
        std::string why;
    };
    // The reason depends on how far reading got. Text that is not JSON is reported by line and
    // column, and so is 1e400, which does not fit a double; 99999999999999 parses and is refused
    // as a time. The 100000 open brackets stop at a depth limit.
    const Case cases[] = {
        {"", "a folder, not a file"},
        {"{\"format\":1,\"pings\":[{\"time\":17", "line 1, column"},
        {"[]", "not a pings file of a known format"},
        {"{\"format\":2,\"pings\":[]}", "not a pings file of a known format"},
        {"{\"format\":1}", "no list of pings"},
        {"{\"format\":1,\"pings\":[{\"time\":\"soon\",\"version\":\"1\"}]}", "a ping time that is not a time"},
        {"{\"format\":1,\"pings\":[{\"time\":1e400,\"version\":\"1\"}]}", "line 1, column"},
        {"{\"format\":1,\"pings\":[{\"time\":99999999999999,\"version\":\"1\"}]}", "a ping time that is not a time"},
        {"{\"format\":1,\"pings\":[{\"time\":5}]}", "a ping without 'time' and 'version'"},
        {"{\"format\":1,\"pings\":[{\"time\":5,\"version\":7}]}", "a ping version that is not a version"},
        {"{\"format\":1,\"pings\":" + std::string(100000, '[') + "}", "nesting deeper than"},
    };
    Collector collector;
    UseEndpoint(collector.Url());
    // One collector serves all rows, so the count of requests grows by one per row.
    size_t expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 60));
        AttributionClient::ResetInstances();
        // SetUp removed the folder, and directory_iterator throws on a missing one. Emptying it
        // takes away the previous row's set-aside file, or the count of asides below would exceed
        // 1.
        std::filesystem::create_directories(dir);
        for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry);
        if (c.content.empty()) {
            // Makes the pings file's own path a folder, and not an empty one, which a plain remove
            // could not clear.
            std::filesystem::create_directories(PingsFile() + "/inner");
        } else {
            std::ofstream(PingsFile()) << c.content;
        }
        ScopedLogCapture log;
        auto& client = AttributionClient::GetInstance(kKey);
        client.Connect();
        ASSERT_TRUE(client.WaitIdle(10s));
        EXPECT_TRUE(
            log->ContainsSubstring("Attribution: unsent session pings file " + PingsFile() + " is damaged (" + c.why))
            << (log->Texts().empty() ? "" : log->Texts().front());
        EXPECT_TRUE(log->ContainsSubstring("; kept as " + PingsFile() + ".damaged-"));
        EXPECT_TRUE(log->ContainsSubstring("; starting without those pings"));
        EXPECT_EQ(collector.Got().size(), ++expected);  // the new ping went out
        int asides = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            asides += entry.path().filename().string().find(".damaged-") != std::string::npos;
        }
        EXPECT_EQ(asides, 1);
        std::string text, why;
        std::deque<StoredPing> kept;
        std::ifstream in(PingsFile());
        text.assign(std::istreambuf_iterator<char>(in), {});
        // What is left must be a well-formed file with an empty list: the accepted ping has been
        // taken out again.
        ASSERT_TRUE(PingStore::FromJson(text, kept, why)) << why;
        EXPECT_TRUE(kept.empty());
    }
}

// A file written before pings had ids still reads; its pings get an id
// that is written back before any attempt, so a resend carries the same one.
TEST_F(AttributionClientTest, PingsFromAFileWithoutIdsKeepTheIdTheyAreGiven) {
    std::filesystem::create_directories(dir);
    std::ofstream(PingsFile()) << R"({"format":1,"pings":[{"time":5,"version":"0.9.0"}]})";
    Collector collector;
    collector.Answer(503);
    UseEndpoint(collector.Url());
    AttributionClient::GetInstance(kKey).Connect();
    ASSERT_TRUE(AttributionClient::GetInstance(kKey).WaitIdle(10s));
    AttributionClient::ResetInstances();
    collector.Answer(200);
    AttributionClient::GetInstance(kKey).Connect();
    ASSERT_TRUE(AttributionClient::GetInstance(kKey).WaitIdle(10s));
    auto got = collector.Got();
    ASSERT_EQ(got.size(), 4u);  // the old ping refused; then it, launch 1's and launch 2's
    json first = json::parse(got[0].body), again = json::parse(got[1].body);
    EXPECT_EQ(first["time"], 5);
    EXPECT_EQ(first["version"], "0.9.0");
    EXPECT_TRUE(IsPingId(first["ping_id"].get<std::string>())) << first;
    EXPECT_EQ(again["ping_id"], first["ping_id"]);
    EXPECT_NE(json::parse(got[2].body)["ping_id"], first["ping_id"]);
    EXPECT_NE(json::parse(got[3].body)["ping_id"], json::parse(got[2].body)["ping_id"]);
}

TEST(PingStoreTest, BeyondTheCapTheOldestAreDroppedWithAWarning) {
    const auto path =
        std::filesystem::temp_directory_path() / ("zv_ping_store_" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(path);
    std::vector<StoredPing> many;
    for (size_t i = 0; i < PingStore::kMaxPings + 3; ++i) many.push_back({int64_t(i), "0.9.0", ""});
    ScopedLogCapture log;
    {
        PingStore store(path.string());
        store.Add(many);
        EXPECT_EQ(store.Pings().size(), PingStore::kMaxPings);
    }
    EXPECT_TRUE(log->Contains("Attribution: more than 1000 session pings wait to be sent; dropped the 3 oldest"));
    PingStore reread(path.string());
    ASSERT_EQ(reread.Pings().size(), PingStore::kMaxPings);
    EXPECT_EQ(reread.Pings().front().time, 3);
    EXPECT_EQ(reread.Pings().back().time, int64_t(PingStore::kMaxPings + 2));
    EXPECT_EQ(reread.Pings().back().version, "0.9.0");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace zv::attribution
