/*
 * Exercises the analytics client against a real queue file in a temporary folder: what is
 * accepted, what is dropped with a warning, and what survives when the file is reopened, damaged,
 * locked or impossible to create. Events and user properties go in through the client and are read
 * back through its Queue(). Tests imitate an app restart by ending one client's scope and building
 * another on the same file. Log captures are opened before the step whose messages matter, which
 * for opening problems means before the client is constructed.
 */
#include "sdk/analytics/analytics_client.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace zv {
namespace {

using test::TempDir;

class AnalyticsClientTest : public ::testing::Test {
protected:
    // Each call names the same file, so two clients built in one test share a queue. GoogleTest
    // makes a new fixture for each test, so tests do not see each other's events.
    AnalyticsSettings Settings() {
        AnalyticsSettings s;
        s.queueFile = dir.File("analytics.db");
        return s;
    }
    // Comparing parsed JSON keeps the checks independent of key order and spacing in the stored
    // text.
    static nlohmann::json Params(const QueuedEvent& e) { return nlohmann::json::parse(e.paramsJson); }
    int FilesStartingWith(const std::string& prefix) const {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.str())) {
            // rfind with position 0 can only match at the start of the name, so the comparison
            // adds 1 for a matching prefix and 0 otherwise.
            n += entry.path().filename().string().rfind(prefix, 0) == 0;
        }
        return n;
    }

    TempDir dir;
};

TEST_F(AnalyticsClientTest, EventsAreQueuedWithTheirParameters) {
    AnalyticsClient client(Settings());
    client.LogEvent("ns_config_success");
    client.LogEvent("ns_game_start_level", kParameterLevel, 3);
    client.LogEvent("ns_ad_click", {{kParameterItemId, "banner"}, {"extra", 2.5}});

    auto events = client.Queue().Oldest(10);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "ns_config_success");
    EXPECT_EQ(Params(events[0]), nlohmann::json::object());
    EXPECT_EQ(events[1].name, "ns_game_start_level");
    EXPECT_EQ(Params(events[1]), (nlohmann::json{{"level", 3}}));
    EXPECT_EQ(Params(events[2]), (nlohmann::json{{"item_id", "banner"}, {"extra", 2.5}}));
    // Ids must strictly increase, but timestamps may be equal because two events can fall in the
    // same microsecond.
    EXPECT_LT(events[0].id, events[1].id);
    EXPECT_LE(events[0].timestampMicros, events[2].timestampMicros);
    // The bound is a date in September 2020 in microseconds since the Unix epoch; a value in
    // milliseconds or seconds would be far below it.
    EXPECT_GT(events[0].timestampMicros, 1'600'000'000'000'000);
}

TEST_F(AnalyticsClientTest, InvalidEventsAreDroppedWholeWithAWarning) {
    AnalyticsClient client(Settings());
    // Opened after the client is built, so the warning count below covers only the four LogEvent
    // calls.
    ScopedLogCapture log;
    client.LogEvent("ns funnel start");
    client.LogEvent("firebase_event");
    // The event name is fine here and in the next call; one bad parameter (a 101-character value,
    // then an empty name) must reject the whole event instead of queueing it without the
    // parameter.
    client.LogEvent("ok_name", {{"item_id", std::string(101, 'x')}});
    client.LogEvent("ok_name", "", 1);
    EXPECT_EQ(client.Queue().Count(), 0);
    EXPECT_TRUE(log->ContainsSubstring("Analytics event 'ns funnel start' dropped"));
    EXPECT_TRUE(log->ContainsSubstring("Analytics event 'firebase_event' dropped"));
    int warnings = 0;
    for (const auto& line : log->Lines()) warnings += line.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 4);
}

TEST_F(AnalyticsClientTest, NothingIsQueuedWhileCollectionIsOff) {
    AnalyticsSettings s = Settings();
    s.collectionEnabled = false;
    AnalyticsClient client(s);
    client.LogEvent("ns_config_failed");
    EXPECT_EQ(client.Queue().Count(), 0);
    client.SetAnalyticsCollectionEnabled(true);
    client.LogEvent("ns_config_failed");
    client.SetAnalyticsCollectionEnabled(false);
    client.LogEvent("ns_config_failed");
    // Only the middle call counts. Switching collection off again stops new events but leaves the
    // one already queued.
    EXPECT_EQ(client.Queue().Count(), 1);
}

TEST_F(AnalyticsClientTest, UserPropertiesAreCheckedAndKept) {
    {
        AnalyticsClient client(Settings());
        ScopedLogCapture log;
        client.SetUserProperty("ns_userprop_custom", "default");
        client.SetUserProperty("ns_userprop_release", "");
        client.SetUserProperty("ns_userprop_custom", "second");
        // This name has 26 characters and is refused, as is the 37-character value after it. Those
        // are the two log lines expected, so the accepted calls, including the empty value, must
        // log nothing.
        client.SetUserProperty("ns_userprop_too_long_name_", "x");
        client.SetUserProperty("ns_userprop_abtest", std::string(37, 'v'));
        EXPECT_EQ(log->Lines().size(), 2u);
        // A value too long for a property already set: the older value is
        // not sent on as if it still held.
        client.SetUserProperty("ns_userprop_abtest", "group_a");
        client.SetUserProperty("ns_userprop_abtest", std::string(37, 'w'));
        EXPECT_TRUE(log->ContainsSubstring("its earlier value is no longer sent"));
        EXPECT_EQ(client.Queue().UserProperties().count("ns_userprop_abtest"), 0u);
    }
    // The first client has been destroyed by now, so these values come from the file: the later
    // "second" replaced "default", and the empty string is kept as a value, not treated as a
    // removal.
    AnalyticsClient reopened(Settings());
    EXPECT_EQ(reopened.Queue().UserProperties(),
              (std::map<std::string, std::string>{{"ns_userprop_custom", "second"}, {"ns_userprop_release", ""}}));
}

TEST_F(AnalyticsClientTest, QueueAndInstanceIdSurviveARestart) {
    std::string id;
    {
        AnalyticsClient client(Settings());
        id = client.AppInstanceId();
        client.LogEvent("ns_ad_impression", {{kParameterItemId, "interstitial"}});
    }
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    AnalyticsClient restarted(Settings());
    EXPECT_EQ(restarted.AppInstanceId(), id);
    // ASSERT stops the test here if the queue is empty, since the next line indexes the first
    // element.
    ASSERT_EQ(restarted.Queue().Count(), 1);
    EXPECT_EQ(restarted.Queue().Oldest(1)[0].name, "ns_ad_impression");
}

TEST_F(AnalyticsClientTest, FullQueueDropsTheOldest) {
    AnalyticsSettings s = Settings();
    s.maxQueuedEvents = 3;
    AnalyticsClient client(s);
    ScopedLogCapture log;
    for (int i = 0; i < 5; ++i) client.LogEvent("e" + std::to_string(i));
    auto events = client.Queue().Oldest(10);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "e2");
    EXPECT_EQ(events[2].name, "e4");
    // With room for three, e3 pushes out e0 and e4 pushes out e1: two messages, each reporting one
    // dropped event.
    EXPECT_EQ(log->Count("Analytics queue " + s.queueFile + " is full (3 events); dropped the oldest 1"), 2);
}

TEST_F(AnalyticsClientTest, DamagedQueueIsMovedAsideAndReplaced) {
    // A run of 'Z' lacks the SQLite file header, so it cannot be opened as a database. The
    // temporary stream closes at the end of this statement, before the client opens the file.
    std::ofstream(dir.File("analytics.db"), std::ios::binary) << std::string(4096, 'Z');
    ScopedLogCapture log;
    AnalyticsClient client(Settings());
    EXPECT_TRUE(log->ContainsSubstring("is damaged"));
    EXPECT_EQ(FilesStartingWith("analytics.db.damaged-"), 1);
    client.LogEvent("ns_config_success");
    EXPECT_EQ(client.Queue().Count(), 1);
}

TEST_F(AnalyticsClientTest, EverySetAsideQueueIsKeptUnderANameOfItsOwn) {
    for (int launch = 0; launch < 3; ++launch) {
        // Opening the stream truncates the queue the previous launch created, so each launch meets
        // a damaged file again. The launches follow each other quickly, so a set-aside name built
        // only from a coarse clock time could collide and lose a file.
        std::ofstream(dir.File("analytics.db"), std::ios::binary) << std::string(4096, char('A' + launch));
        AnalyticsClient client(Settings());
    }
    EXPECT_EQ(FilesStartingWith("analytics.db.damaged-"), 3);
}

// A healthy queue that cannot be used now (here: locked by another writer)
// keeps its events: nothing is set aside, and the next launch reads them.
TEST_F(AnalyticsClientTest, ABusyHealthyQueueIsLeftAloneAndKeepsItsEvents) {
    {
        AnalyticsClient client(Settings());
        client.LogEvent("ns_config_success");
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File("analytics.db").c_str(), &other), SQLITE_OK);
    // The journal mode is set first because in WAL mode an exclusive transaction still lets others
    // read; in DELETE mode it shuts out readers as well. It cannot be changed inside a
    // transaction, hence the order.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        ScopedLogCapture log;
        AnalyticsClient client(Settings());
        EXPECT_TRUE(log->ContainsSubstring("events are kept in memory for this run"));
        EXPECT_FALSE(log->ContainsSubstring("damaged"));
    }
    // Releases the lock so that the later client can open the file and find the event from the
    // first one.
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(FilesStartingWith("analytics.db.damaged"), 0);
    AnalyticsClient later(Settings());
    EXPECT_EQ(later.Queue().Count(), 1);
}

TEST_F(AnalyticsClientTest, UnusableFolderFallsBackToMemory) {
    // A plain file stands where the queue's folder would have to be, so the folder can neither be
    // opened nor created.
    std::ofstream(dir.File("not_a_folder")) << "x";
    AnalyticsSettings s = Settings();
    s.queueFile = dir.File("not_a_folder/analytics.db");
    ScopedLogCapture log;
    AnalyticsClient client(s);
    EXPECT_TRUE(log->ContainsSubstring("kept in memory"));
    // Nothing was damaged and nothing moved: the log must not say so.
    EXPECT_FALSE(log->ContainsSubstring("damaged"));
    EXPECT_FALSE(log->ContainsSubstring("moved"));
    client.LogEvent("ns_config_success");
    EXPECT_EQ(client.Queue().Count(), 1);
}

TEST_F(AnalyticsClientTest, CallsFromManyThreadsAllLand) {
    AnalyticsClient client(Settings());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run; client is
        // shared by reference on purpose.
        threads.emplace_back([&client, t] {
            for (int i = 0; i < 50; ++i) {
                client.LogEvent("thread_event", {{"t", t}, {"i", i}});
                // Runs five times per thread, mixing property writes with event writes. The final
                // value depends on scheduling, so it is not checked.
                if (i % 10 == 0) client.SetUserProperty("last_thread", std::to_string(t));
            }
        });
    }
    // Joining comes before the count so that all 4 x 50 = 200 events are in. Settings() leaves
    // maxQueuedEvents at its default, which must therefore be at least 200 for this to hold.
    for (auto& th : threads) th.join();
    EXPECT_EQ(client.Queue().Count(), 200);
}

}  // namespace
}  // namespace zv
