#include "sdk/attribution/attribution_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/build_info.h"
#include "engine/core/build_settings.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "sdk/attribution/install_id.h"

namespace zv::attribution {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr const char* kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

// A collector on 127.0.0.1 that keeps what it receives.
class Collector {
public:
    struct Received {
        std::string path, authorization, contentType, body;
    };

    Collector() {
        server.Post("/ping", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            received.push_back(
                {req.path, req.get_header_value("Authorization"), req.get_header_value("Content-Type"), req.body});
            res.status = status;
            res.set_content("{}", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~Collector() {
        server.stop();
        thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/ping"; }
    std::vector<Received> Got() {
        std::lock_guard lock(mutex);
        return received;
    }
    void Answer(int code) {
        std::lock_guard lock(mutex);
        status = code;
    }

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::vector<Received> received;
    int status = 200;
};

// A loopback port with nothing behind it: bound once, then released.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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
        dir = std::filesystem::temp_directory_path() /
              ("zv_attribution_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        Paths::SetDataDir(dir.string());
        AttributionClient::SetClock([] { return int64_t(1700000000); });
        UseEndpoint("");
    }
    void TearDown() override {
        AttributionClient::ResetInstances();
        AttributionClient::SetClock(nullptr);
        BuildSettings::Set(json::object());
        std::filesystem::remove_all(dir);
    }
    void UseEndpoint(const std::string& url) {
        BuildSettings::Set({{"productName", "Zolvey"}, {"attribution", {{"apiKey", kKey}, {"endpoint", url}}}});
    }
    std::filesystem::path dir;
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
    EXPECT_TRUE(log->ContainsSubstring("Attribution: session ping sent to " + collector.Url()));
    EXPECT_FALSE(log->ContainsSubstring(kKey));

    // Every connect is one more ping, with the same install id.
    client.Connect();
    client.Connect();
    ASSERT_TRUE(client.WaitIdle(10s));
    got = collector.Got();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(json::parse(got[2].body)["install_id"], ping["install_id"]);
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
    std::string expected = json{
        {"app", "Zolvey"},
        {"version", BuildInfo::Version()},
        {"install_id", InstallId::Get()},
        {"time", 1700000000}}.dump();
    EXPECT_TRUE(log->Contains("Attribution: no endpoint set; session ping recorded: " + expected));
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
    EXPECT_TRUE(log->ContainsSubstring("Attribution: session ping to " + collector.Url() + " failed (None, HTTP 500)"));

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
    release = true;
    EXPECT_TRUE(client.WaitIdle(10s));
    slow.stop();
    t.join();
}

}  // namespace
}  // namespace zv::attribution
