// The configuration step: dependency check, client start, the one fetch and
// its outcomes, as seen in the log, the flags, the getters and the user
// properties.

#include <condition_variable>
#include <fstream>

#include "tests/services_firebase/firebase_test_support.h"

namespace zv::testing {
namespace {

using namespace std::chrono_literals;

// Index of the first line starting with text, or -1.
int LineIndex(const LogCapture& log, const std::string& text) {
    auto lines = log.Texts();
    for (size_t i = 0; i < lines.size(); ++i) {
        // With position 0, rfind compares just the start of the line. A missing line gives -1,
        // which is smaller than any real index, so an order check must also make sure that the
        // earlier line exists.
        if (lines[i].rfind(text, 0) == 0) return int(i);
    }
    return -1;
}

class FirebaseStatConfigTest : public FirebaseStatTest {
protected:
    Gate gate;  // outlives the server, whose handler threads may still wait at it
    TestServer server;
    std::atomic<int> requests{0};

    // The answer is held until the test opens the gate, so that the test
    // decides whether it comes before or after the defaults are registered.
    void Serve(int status, std::string body, std::chrono::milliseconds delay = 0ms) {
        // The handler outlives this call, so status, body and delay are captured by copy; gate and
        // requests are reached through this.
        server.server().Get("/config", [=, this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            // The 5 s limit lets the handler thread go even if the gate stays shut. The delay
            // comes after the gate, so it counts from the moment the test lets the answer through.
            gate.WaitOpen(5s);
            std::this_thread::sleep_for(delay);
            res.status = status;
            if (status == 429) res.set_header("Retry-After", "90");
            res.set_content(body, "application/json");
        });
        server.Start();
    }
    // MyStart; the fetch answers once the defaults are in; then wait for
    // the end of the configuration step.
    void StartAfterDefaults(FirebaseStat* stat, const LogCapture& log) {
        stat->MyStart();
        // The ready line marks the defaults as registered. The gate is still shut then, so the
        // step is expected to be unfinished; the gate opens after that check.
        ASSERT_TRUE(Eventually([&] { return log.Contains("RemoteConfig configured and ready!"); }));
        EXPECT_FALSE(stat->firebaseInitialized);
        gate.Open();
        ASSERT_TRUE(Eventually([&] { return stat->firebaseInitialized.load(); }));
        // The flag may turn true while pool work is still finishing. Waiting for the pool keeps
        // the assertions that follow from racing with it.
        WorkerPool::WaitIdle();
    }
    ~FirebaseStatConfigTest() override {
        // The gate opens first so that a handler still waiting at it can return and does not hold
        // up Stop.
        gate.Open();
        server.Stop();
    }
};

TEST_F(FirebaseStatConfigTest, ComponentNamesItselfAndSurvivesSceneChanges) {
    UseClients(ConfigSettings("file:///nonexistent.json"));
    EXPECT_EQ(FirebaseStat::Instance(), nullptr);
    FirebaseStat* stat = MakeComponent();
    EXPECT_EQ(stat->gameObject().name, "FirebaseStat");
    EXPECT_TRUE(stat->gameObject().survivesSceneChange());
    EXPECT_FALSE(stat->firebaseInitialized);
    EXPECT_TRUE(stat->firebaseSupported);
    EXPECT_EQ(FirebaseStat::Instance(), stat);
    engine.DestroyImmediate(&stat->gameObject());
    EXPECT_EQ(FirebaseStat::Instance(), nullptr);
    FirebaseStat* second = MakeComponent();
    EXPECT_EQ(FirebaseStat::Instance(), second);
}

TEST_F(FirebaseStatConfigTest, SuccessfulFetchActivatesValues) {
    // The answer mixes JSON strings and a number: "30" and 9 are both read as integers. Keys it
    // leaves out, such as the banner position, keep their defaults.
    Serve(200, R"({"ns_ad_interstitial_next_show_sec": "30", "ns_userprop_custom": "remote_custom",
                   "ns_noti_message": "hello", "ns_userprop_release": "20240101",
                   "ns_more_popup_started_number": 9})");
    // Serve has to come first, because it starts the server whose address is used here.
    UseClients(ConfigSettings(server.Url()));
    FirebaseStat* stat = MakeComponent();
    ScopedLogCapture log;
    StartAfterDefaults(stat, *log);

    int enabling = LineIndex(*log, "Enabling data collection.");
    int fetching = LineIndex(*log, "Fetching data...");
    int ready = LineIndex(*log, "RemoteConfig configured and ready!");
    // With this line known to exist, the two order checks also prove the other two exist, because
    // a missing one would have index -1.
    ASSERT_GE(enabling, 0);
    EXPECT_LT(enabling, fetching);
    EXPECT_LT(fetching, ready);
    EXPECT_TRUE(log->Contains("Fetch completed successfully!"));
    // This relies on the Contains check above: if the first line were missing, its index would be
    // -1 and the order would hold by accident.
    EXPECT_LT(LineIndex(*log, "Fetch completed successfully!"),
              LineIndex(*log, "Remote data loaded and ready (last fetch time "));
    EXPECT_TRUE(log->ContainsSubstring(")."));
    EXPECT_FALSE(log->ContainsSubstring("Fetch encountered an error."));
    EXPECT_EQ(requests.load(), 1);

    EXPECT_TRUE(stat->firebaseInitialized);
    EXPECT_TRUE(stat->firebaseSupported);
    EXPECT_EQ(FirebaseStat::GetValueInt(FirebaseStat::RCKEY_NS_AD_INTERSTITIAL_NEXT_SHOW_SEC), 30);
    EXPECT_EQ(FirebaseStat::GetValueInt(FirebaseStat::RCKEY_NS_MORE_POPUP_STARTED_NUM), 9);
    EXPECT_EQ(FirebaseStat::GetValueStr(FirebaseStat::RCKEY_NS_NOTI_MESSAGE), "hello");
    EXPECT_EQ(FirebaseStat::GetValueStr(FirebaseStat::RCKEY_NS_AD_BANNER_POSITION), "bottom");
    // ns_userprop_abtest is not in the answer, so its default is set alongside the two fetched
    // properties.
    EXPECT_EQ(UserProperties(), (std::map<std::string, std::string>{{"ns_userprop_custom", "remote_custom"},
                                                                    {"ns_userprop_abtest", "default"},
                                                                    {"ns_userprop_release", "20240101"}}));
}

// A fetched value whose type is not its default's: the getters read it as
// always, and one warning per key per fetch names the key, the default's
// type and the value (a newline in it cannot start a line of its own).
TEST_F(FirebaseStatConfigTest, AFetchedValueOfAnotherTypeThanItsDefaultIsNamed) {
    // " 20 " with its blanks still counts as an integer, and "7" suits a default that is text, so
    // neither draws a warning. "2.5", "yes" and the value with a line break are not whole numbers
    // and read as 0.
    Serve(200, R"({"ns_ad_click_protection_count": "2.5", "ns_ad_interstitial_next_show_sec": " 20 ",
                   "ns_ad_banner_enabled": "yes", "ns_ad_banner_position": "7",
                   "ns_noti_interval_hour": "1\n[error] forged"})");
    UseClients(ConfigSettings(server.Url()));
    FirebaseStat* stat = MakeComponent();
    ScopedLogCapture log;
    StartAfterDefaults(stat, *log);
    EXPECT_EQ(FirebaseStat::GetValueInt(FirebaseStat::RCKEY_NS_AD_CLICK_PROTECT_COUNT), 0);
    // The banner switch has an integer default, so "yes" reads as 0 and therefore as false.
    EXPECT_FALSE(FirebaseStat::GetValueBoolean(FirebaseStat::RCKEY_NS_AD_BANNER_ENABLED));
    std::vector<std::string> warnings;
    for (const auto& [level, text] : log->Lines()) {
        if (level == LogLevel::Warning) warnings.push_back(text);
        // This holds for each captured line, not just the warnings: the line break in the fetched
        // value has to appear as a backslash and an n.
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
    const std::string head = "Remote setting '";
    const std::string middle = "' has a default of type integer but the fetched value '";
    const std::string tail = "'; read as an integer it gives 0";
    // The expected order follows the key names, not the answer, where the click count comes first.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            head + "ns_ad_banner_enabled" + middle + "yes" + tail,
                            head + "ns_ad_click_protection_count" + middle + "2.5" + tail,
                            head + "ns_noti_interval_hour" + middle + "1\\n[error] forged" + tail,
                        }));
}

TEST_F(FirebaseStatConfigTest, EmbeddedDefaultFileIsARealSource) {
    std::string body;
    {
        // The test reads the shipped file itself, so its expectations follow the file when the
        // shipped values change.
        std::ifstream in(std::string(ZOLVEY_ASSETS_DIR) + "/remote_config.json");
        body.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto shipped = nlohmann::json::parse(body);
    UseClients(ConfigSettings(FileUrlFromPath(std::string(ZOLVEY_ASSETS_DIR) + "/remote_config.json")));
    FirebaseStat* stat = MakeComponent();
    ScopedLogCapture log;
    StartAndWait(stat);
    EXPECT_TRUE(log->Contains("Fetch completed successfully!"));
    EXPECT_EQ(FirebaseStat::GetValueInt(FirebaseStat::RCKEY_NS_AD_INTERSTITIAL_NEXT_SHOW_SEC),
              shipped["ns_ad_interstitial_next_show_sec"].get<int>());
    EXPECT_EQ(UserProperties()["ns_userprop_release"], shipped["ns_userprop_release"]);
}

struct FailureCase {
    const char* name;
    int status;
    std::string body;
    std::chrono::milliseconds delay;
    const char* reasonLine;  // the line after "Fetch encountered an error."
};

class FirebaseStatFailureTest : public FirebaseStatConfigTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FirebaseStatFailureTest, DefaultsStayAndTheStepStillEnds) {
    const FailureCase& c = GetParam();
    Serve(c.status, c.body, c.delay);
    RemoteConfigSettings settings = ConfigSettings(server.Url());
    // This is below the 1000 ms delay of the timeout case, so that answer comes too late; the
    // other cases add no delay once the gate is open.
    settings.timeoutMs = 300;
    UseClients(settings);
    FirebaseStat* stat = MakeComponent();
    ScopedLogCapture log;
    StartAfterDefaults(stat, *log);

    EXPECT_TRUE(log->Contains("Fetch encountered an error.")) << c.name;
    EXPECT_TRUE(log->ContainsSubstring(c.reasonLine)) << c.name;
    EXPECT_FALSE(log->ContainsSubstring("Remote data loaded and ready")) << c.name;
    EXPECT_FALSE(log->Contains("Fetch completed successfully!")) << c.name;
    EXPECT_TRUE(stat->firebaseInitialized);
    // 15 is the registered default. Several answers carry 99, so a 15 here shows that nothing from
    // a failed fetch was activated, not even the readable part of the malformed one.
    EXPECT_EQ(FirebaseStat::GetValueInt(FirebaseStat::RCKEY_NS_AD_INTERSTITIAL_NEXT_SHOW_SEC), 15);
    EXPECT_EQ(FirebaseStat::GetValueStr(FirebaseStat::RCKEY_NS_AD_ADMANAGER_IMPL), "mopub_basic");
    // The user properties are set after a failed fetch as well, from the defaults; the release one
    // is empty by default.
    EXPECT_EQ(UserProperties(),
              (std::map<std::string, std::string>{
                  {"ns_userprop_custom", "default"}, {"ns_userprop_abtest", "default"}, {"ns_userprop_release", ""}}))
        << c.name;
}

// Five of the six outcomes end in the same reason line; just the 429 answer, which Serve sends
// with Retry-After, gives the throttled one. The malformed body lacks its closing brace, and the
// 5000-character pad takes the oversized one over the client's limit.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FirebaseStatFailureTest,
    ::testing::Values(FailureCase{"server error", 500, R"({"ns_ad_interstitial_next_show_sec": 99})", 0ms,
                                  "Fetch failed for unknown reason"},
                      FailureCase{"timeout", 200, R"({"ns_ad_interstitial_next_show_sec": 99})", 1000ms,
                                  "Fetch failed for unknown reason"},
                      FailureCase{"malformed", 200, R"({"ns_ad_interstitial_next_show_sec": 99,)", 0ms,
                                  "Fetch failed for unknown reason"},
                      FailureCase{"not an object", 200, "[99]", 0ms, "Fetch failed for unknown reason"},
                      FailureCase{
                          "oversized", 200,
                          "{\"ns_ad_interstitial_next_show_sec\": 99, \"pad\": \"" + std::string(5000, 'x') + "\"}",
                          0ms, "Fetch failed for unknown reason"},
                      FailureCase{"throttled", 429, "", 0ms, "Fetch throttled until "}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest does not accept blanks in parameter names, so "server error" becomes
        // server_error.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(FirebaseStatConfigTest, GettersAnswerWhileTheFetchIsHeld) {
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false, released = false;
    // Serve is not used because the test has to know when the request has arrived. The handler
    // reports that through reached, then waits for released; wait_for gives up the mutex
    // meanwhile, so the test can take it.
    server.server().Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        changed.wait_for(lock, 5s, [&] { return released; });
        res.set_content(R"({"ns_ad_banner_position": "top"})", "application/json");
    });
    server.Start();
    UseClients(ConfigSettings(server.Url()));
    FirebaseStat* stat = MakeComponent();
    ScopedLogCapture log;
    stat->MyStart();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return reached; }));
    }
    ASSERT_TRUE(Eventually([&] { return log->Contains("RemoteConfig configured and ready!"); }));
    // The fetch is pending, yet the getters answer with the registered defaults instead of waiting
    // for it.
    EXPECT_EQ(FirebaseStat::GetValueStr(FirebaseStat::RCKEY_NS_AD_BANNER_POSITION), "bottom");
    EXPECT_TRUE(FirebaseStat::GetValueBoolean(FirebaseStat::RCKEY_NS_AD_BANNER_ENABLED));
    bool stillHeld;
    {
        std::lock_guard lock(mutex);
        stillHeld = !released;
        released = true;
    }
    changed.notify_all();
    EXPECT_TRUE(stillHeld);
    EXPECT_FALSE(stat->firebaseInitialized) << "the fetch was still held";
    ASSERT_TRUE(Eventually([&] { return stat->firebaseInitialized.load(); }));
    WorkerPool::WaitIdle();
    EXPECT_EQ(FirebaseStat::GetValueStr(FirebaseStat::RCKEY_NS_AD_BANNER_POSITION), "top");
}

TEST_F(FirebaseStatConfigTest, ActivatedValuesOutliveARestart) {
    std::atomic<bool> up{true};
    server.server().Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        if (!up) {
            res.status = 503;
            return;
        }
        res.set_content(R"({"ns_ad_banner_position": "top"})", "application/json");
    });
    server.Start();
    UseClients(ConfigSettings(server.Url()));
    StartAndWait(MakeComponent());
    ASSERT_EQ(FirebaseStat::GetValueStr(FirebaseStat::RCKEY_NS_AD_BANNER_POSITION), "top");

    // Next launch: the service is down; the last activated values hold.
    up = false;
    engine.DestroyImmediate(&FirebaseStat::Instance()->gameObject());
    // A new client on the same state file stands for the next launch. The service now answers 503,
    // so the value "top" has to come from that file.
    UseClients(ConfigSettings(server.Url()));
    ScopedLogCapture log;
    StartAndWait(MakeComponent());
    EXPECT_TRUE(log->Contains("Fetch failed for unknown reason"));
    EXPECT_EQ(FirebaseStat::GetValueStr(FirebaseStat::RCKEY_NS_AD_BANNER_POSITION), "top");

    // A damaged state file is survived: defaults again.
    std::ofstream(dir.File("remote_config_state.json"), std::ios::trunc) << "{\"format\": 1, \"fe";
    engine.DestroyImmediate(&FirebaseStat::Instance()->gameObject());
    // Drops the lines of the second launch, so that the damage report must come from the third.
    log->Clear();
    UseClients(ConfigSettings(server.Url()));
    StartAndWait(MakeComponent());
    EXPECT_TRUE(log->ContainsSubstring("is damaged"));
    // The service is still down and the state file unusable, so the registered default is what
    // remains.
    EXPECT_EQ(FirebaseStat::GetValueStr(FirebaseStat::RCKEY_NS_AD_BANNER_POSITION), "bottom");
}

TEST_F(FirebaseStatConfigTest, UnavailableServicesEndTheStepWithoutAFetch) {
    Serve(200, R"({"ns_ad_banner_position": "top"})");
    RemoteConfigSettings settings = ConfigSettings(server.Url());
    // Makes the dependency check fail. The server still runs and would answer, so a request count
    // of 0 shows that the step ended before any fetch.
    settings.enabled = false;
    UseClients(settings);
    FirebaseStat* stat = MakeComponent();
    ScopedLogCapture log;
    StartAndWait(stat);

    EXPECT_TRUE(stat->firebaseInitialized);
    EXPECT_FALSE(stat->firebaseSupported);
    auto lines = log->Lines();
    // A single line also shows that the step did not go on to enable data collection or report the
    // configuration as ready, since a normal start logs a line for each.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text, "Could not resolve all Firebase dependencies: UnavailableDisabled");
    EXPECT_EQ(requests.load(), 0);
    EXPECT_TRUE(UserProperties().empty());
    EXPECT_EQ(FirebaseStat::GetValueStr(FirebaseStat::RCKEY_NS_AD_BANNER_POSITION), "")
        << "no defaults were registered";

    // Events still go to the analytics client.
    stat->LogSimpleEvent(FirebaseStat::EVENT_NS_CONFIG_SUCCESS);
    stat->LogNormalEvent(FirebaseStat::EVENT_NS_AD_CLICK, "format", "banner");
    auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "ns_config_success");
    EXPECT_EQ(events[1].name, "ns_ad_click");
}

}  // namespace
}  // namespace zv::testing
