// The attribution connect: at start and at every return to the
// foreground, never on pause; pings reach a collector on 127.0.0.1.

#include "services/tenjin_wrapper.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/build_settings.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/core/engine.h"
#include "sdk/attribution/attribution_client.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace zv {
namespace {

using namespace std::chrono_literals;

constexpr const char* kKey = "QWERTYUIOPASDFGHJKLZXCVBNM123456";

class TenjinWrapperTest : public ::testing::Test {
protected:
    // The order matters: handlers are registered before Start, and Start picks the port that Url
    // puts into the endpoint, so the settings can only be written last.
    void SetUp() override {
        Paths::SetDataDir(dir.str());
        http.server().Post("/session", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on the server's thread while the test body reads the same list,
            // hence the lock.
            std::lock_guard lock(mutex);
            authorizations.push_back(req.get_header_value("Authorization"));
            res.status = 200;
        });
        http.Start();
        BuildSettings::Set({{"attribution", {{"apiKey", kKey}, {"endpoint", http.Url("/session")}}}});
    }
    void TearDown() override {
        // The clients are reset while the server is still up, and the settings are emptied last,
        // so that neither an old client nor the old port reaches the next test.
        attribution::AttributionClient::ResetInstances();
        http.Stop();
        BuildSettings::Set(nlohmann::json::object());
    }
    // Pings received once everything handed over has been sent.
    size_t Pings() {
        // The wait comes before the lock: the handler needs the mutex to record a ping, and
        // holding it here would stall the very ping being waited for.
        EXPECT_TRUE(attribution::AttributionClient::GetInstance(kKey).WaitIdle(10s));
        std::lock_guard lock(mutex);
        return authorizations.size();
    }

    test::TempDir dir;
    zv::testing::TestServer http;
    std::mutex mutex;
    std::vector<std::string> authorizations;
    Engine engine;
};

TEST_F(TenjinWrapperTest, ConnectsAtStartAndOnEveryResumeButNotOnPause) {
    ScopedLogCapture log;
    engine.CreateObject("Attribution")->AddComponent<TenjinWrapper>();
    EXPECT_EQ(Pings(), 0u);  // not before its start
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(Pings(), 1u);

    engine.SetApplicationPaused(true);
    EXPECT_EQ(Pings(), 1u);
    engine.SetApplicationPaused(false);
    EXPECT_EQ(Pings(), 2u);
    // Pause and resume with no frame between them still count as one return, 2 + 1 = 3, and the
    // ten frames after it add nothing.
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    engine.RunFrames(10);
    EXPECT_EQ(Pings(), 3u);

    // Taken only after the last Pings call, which locks this same non-recursive mutex.
    std::lock_guard lock(mutex);
    for (const auto& a : authorizations) EXPECT_EQ(a, std::string("Bearer ") + kKey);
    EXPECT_FALSE(log->ContainsSubstring(kKey));
}

TEST_F(TenjinWrapperTest, ADestroyedWrapperConnectsNoMore) {
    GameObject* go = engine.CreateObject("Attribution");
    go->AddComponent<TenjinWrapper>();
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(Pings(), 1u);
    engine.DestroyImmediate(go);
    // A full pause and resume would have made the count 2 had the component still been listening.
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    EXPECT_EQ(Pings(), 1u);
}

}  // namespace
}  // namespace zv
