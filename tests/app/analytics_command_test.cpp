/*
 * Runs the analytics command in-process on a queue file in a temporary folder and checks its exit
 * code and both output streams. Fill() writes the queue through a real AnalyticsClient, and
 * Command() then reads it as a command line would. The exit codes are 0 for success, including an
 * absent queue, 1 for a queue that cannot be read and 2 for bad arguments.
 */
#include "app/analytics_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "sdk/analytics/analytics_client.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace zv {
namespace {

using test::TempDir;

struct Outcome {
    int code;
    std::string out, err;
};

Outcome Command(std::vector<std::string> args) {
    // The command's name takes the place of argv[0]. It goes in before the pointers are gathered,
    // since they point into these strings and a later insertion could invalidate them.
    args.insert(args.begin(), "analytics");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    int code = RunAnalyticsCommand(int(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

class AnalyticsCommandTest : public ::testing::Test {
protected:
    void Fill() {
        AnalyticsSettings s;
        s.queueFile = dir.File("analytics.db");
        // A local, so the client is destroyed before a test opens the same file through the
        // command.
        AnalyticsClient client(s);
        client.SetUserProperty("ns_userprop_abtest", "default");
        client.SetUserProperty("ns_userprop_custom", "a\n[error] forged\tline");  // a remote value
        client.LogEvent("ns_config_success");
        client.LogEvent("ns_ad_click", {{kParameterItemId, "banner"}});
        client.LogEvent("ns_game_end_level", kParameterLevel, 1);
    }
    TempDir dir;
};

TEST_F(AnalyticsCommandTest, PrintsQueuedEvents) {
    Fill();
    Outcome run = Command({"--data-dir", dir.str()});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("ns_userprop_abtest = default"), std::string::npos) << run.out;
    // Newline and tab must come out as two-character escapes, so that a value cannot begin an
    // output line that looks like an error.
    EXPECT_NE(run.out.find("ns_userprop_custom = a\\n[error] forged\\tline\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\n[error]"), std::string::npos) << run.out;
    // User properties do not count: two were set and three events logged.
    EXPECT_NE(run.out.find("3 queued events:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ns_config_success"), std::string::npos);
    EXPECT_NE(run.out.find("ns_ad_click  {\"item_id\":\"banner\"}"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ns_game_end_level  {\"level\":1}"), std::string::npos) << run.out;
}

TEST_F(AnalyticsCommandTest, JsonAndLimit) {
    Fill();
    Outcome run = Command({"--data-dir", dir.str(), "--json", "--limit", "2"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<nlohmann::json> events;
    // Each line has to be complete JSON by itself; a plain-text heading would make parse throw.
    for (std::string line; std::getline(lines, line);) events.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(events.size(), 2u);
    // The limit keeps the events logged first, so ns_game_end_level is the one left out.
    EXPECT_EQ(events[0]["name"], "ns_config_success");
    EXPECT_EQ(events[1]["params"]["item_id"], "banner");
}

TEST_F(AnalyticsCommandTest, BadInputIsNamed) {
    // A --limit with nothing after it is reported like an unknown option, while an unusable value
    // gets a message of its own.
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        {{"--limit", "abc"}, 2, "--limit needs a positive whole number, not 'abc'"},
        {{"--limit", "0"}, 2, "--limit needs a positive whole number"},
        {{"--limit"}, 2, "unknown or incomplete option '--limit'"},
        {{"--frobnicate"}, 2, "unknown or incomplete option '--frobnicate'"},
    };
    for (const auto& c : cases) {
        Outcome run = Command(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(AnalyticsCommandTest, MissingAndDamagedQueues) {
    Outcome missing = Command({"--data-dir", dir.str()});
    EXPECT_EQ(missing.code, 0);
    EXPECT_NE(missing.out.find("No analytics events queued"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("analytics.db"))) << "reading creates nothing";

    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the command reads it.
    std::ofstream(dir.File("analytics.db"), std::ios::binary) << std::string(4096, 'Z');
    Outcome damaged = Command({"--data-dir", dir.str()});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_NE(damaged.err.find("cannot read"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.File("analytics.db"))) << "reading moves nothing";
}

TEST_F(AnalyticsCommandTest, HelpExitsCleanly) {
    Outcome run = Command({"--help"});
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("usage: zolvey analytics"), std::string::npos);
}

}  // namespace
}  // namespace zv
