// The six logging operations: log lines and what reaches the analytics
// client.

#include "tests/services_firebase/firebase_test_support.h"

namespace zv::testing {
namespace {

// Calls FirebaseStat's logging methods and compares the log lines and the queued analytics events
// with what is expected. SetUp installs fresh clients and then adds the component, and no test
// here calls its MyStart, so the events counted are the ones the test itself logged. Events()
// returns the queue oldest first, which is why the tests can index it in call order.
class FirebaseStatAnalyticsTest : public FirebaseStatTest {
protected:
    void SetUp() override {
        FirebaseStatTest::SetUp();
        UseClients(ConfigSettings("file:///nonexistent.json"));
        stat = MakeComponent();
    }
    // Parsed rather than compared as text, so spacing and key order do not matter; invalid JSON
    // throws and fails the test.
    static nlohmann::json Params(const QueuedEvent& e) { return nlohmann::json::parse(e.paramsJson); }

    FirebaseStat* stat = nullptr;
};

// The key goes to the log only. For "format" and "banner" the event carries just banner, under
// kParameterItemId, and an empty value is sent as an empty string rather than left out.
TEST_F(FirebaseStatAnalyticsTest, NormalEventLogsTheKeyAndSendsOnlyTheValue) {
    ScopedLogCapture log;
    stat->LogNormalEvent(FirebaseStat::EVENT_NS_AD_CLICK, "format", "banner");
    stat->LogNormalEvent(FirebaseStat::EVENT_NS_AD_EARN_REWARDED, "location", "");
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{"LogSimpleEvent ns_ad_click key=format, val=banner",
                                                      "LogSimpleEvent ns_ad_earn_rewarded key=location, val="}));
    auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "ns_ad_click");
    EXPECT_EQ(Params(events[0]), (nlohmann::json{{kParameterItemId, "banner"}}));
    EXPECT_EQ(Params(events[1]), (nlohmann::json{{kParameterItemId, ""}}));
}

TEST_F(FirebaseStatAnalyticsTest, SimpleEventHasNoParameters) {
    ScopedLogCapture log;
    stat->LogSimpleEvent(FirebaseStat::EVENT_NS_CONFIG_FAILED);
    EXPECT_TRUE(log->Contains("LogSimpleEvent ns_config_failed"));
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "ns_config_failed");
    EXPECT_EQ(Params(events[0]), nlohmann::json::object());
}

TEST_F(FirebaseStatAnalyticsTest, LevelFunnels) {
    // Finishing reports the level plus one, in the parameter and in the funnel name alike: 41
    // gives 42 and ns_funnel_end_l42. Selecting reports the level unchanged.
    struct Case {
        bool finish;
        int32_t level;
        const char* event;
        int32_t reported;
        const char* funnel;
    } cases[] = {
        {false, 0, "ns_game_start_level", 0, "ns_funnel_start_l0"},
        {true, 0, "ns_game_end_level", 1, "ns_funnel_end_l1"},
        {false, 3, "ns_game_start_level", 3, "ns_funnel_start_l3"},
        {true, 41, "ns_game_end_level", 42, "ns_funnel_end_l42"},
    };
    for (const auto& c : cases) {
        // Empties the queue by the ids it holds, so that events 0 and 1 below belong to this case
        // and not to an earlier one.
        AnalyticsClient::Shared()->Queue().Remove([] {
            std::vector<int64_t> ids;
            for (const auto& e : AnalyticsClient::Shared()->Queue().Oldest(100)) ids.push_back(e.id);
            return ids;
        }());
        ScopedLogCapture log;
        c.finish ? stat->LogFinishLevel(c.level) : stat->LogSelectLevel(c.level);
        auto events = Events();
        ASSERT_EQ(events.size(), 2u) << c.funnel;
        EXPECT_EQ(events[0].name, c.event);
        EXPECT_EQ(Params(events[0]), (nlohmann::json{{kParameterLevel, c.reported}}));
        EXPECT_EQ(events[1].name, c.funnel);
        EXPECT_EQ(Params(events[1]), nlohmann::json::object());
        EXPECT_TRUE(log->Lines().empty()) << "the level operations write no log line";
    }
}

// Finishing -5 reports -4, and the minus sign passes the event name check that refuses "bad name!"
// further down.
TEST_F(FirebaseStatAnalyticsTest, NegativeLevelsGiveFunnelNamesWithAMinusSign) {
    ScopedLogCapture log;
    stat->LogSelectLevel(-2);
    stat->LogFinishLevel(-5);
    auto events = Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, "ns_game_start_level");
    EXPECT_EQ(Params(events[0]), (nlohmann::json{{kParameterLevel, -2}}));
    EXPECT_EQ(events[1].name, "ns_funnel_start_l-2");
    EXPECT_EQ(events[2].name, "ns_game_end_level");
    EXPECT_EQ(Params(events[2]), (nlohmann::json{{kParameterLevel, -4}}));
    EXPECT_EQ(events[3].name, "ns_funnel_end_l-4");
    EXPECT_FALSE(log->ContainsSubstring("dropped"));
}

// 2147483647 plus one is reported as -2147483648. Adding on int32_t itself would be undefined in
// C++, so the sum has to be done in a form that wraps.
TEST_F(FirebaseStatAnalyticsTest, FinishAtTheTopLevelWraps) {
    stat->LogFinishLevel(INT32_MAX);
    auto events = Events();
    ASSERT_GE(events.size(), 1u);
    EXPECT_EQ(Params(events[0]), (nlohmann::json{{kParameterLevel, INT32_MIN}}));
}

TEST_F(FirebaseStatAnalyticsTest, PhasesSendAndLogNothing) {
    ScopedLogCapture log;
    stat->LogStartPhase(1, 2);
    stat->LogEndPhase(1, 2);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(log->Lines().empty());
}

// The log line is written although the event is refused, so a line in the log is no proof that an
// event was queued.
TEST_F(FirebaseStatAnalyticsTest, InvalidEventNameIsDropped) {
    ScopedLogCapture log;
    stat->LogSimpleEvent("bad name!");
    EXPECT_TRUE(log->Contains("LogSimpleEvent bad name!"));
    EXPECT_TRUE(log->ContainsSubstring("Analytics event 'bad name!' dropped"));
    EXPECT_TRUE(Events().empty());
}

// The configuration flag is still false here, yet the event reaches the queue at once.
TEST_F(FirebaseStatAnalyticsTest, EventsAreSentBeforeTheConfigurationStepEnds) {
    EXPECT_FALSE(stat->firebaseInitialized);
    stat->LogSimpleEvent(FirebaseStat::EVENT_NS_AD_SHOW_REWARDED);
    ASSERT_EQ(Events().size(), 1u);
}

TEST_F(FirebaseStatAnalyticsTest, EventNameTable) {
    EXPECT_EQ(FirebaseStat::EVENT_NS_AD_IMPRESSION, "ns_ad_impression");
    EXPECT_EQ(FirebaseStat::EVENT_NS_GAME_NEWUSER_1231, "ns_game_newuser_1231");
    // The event and the remote configuration key share one string, so changing either alone breaks
    // this.
    EXPECT_EQ(FirebaseStat::EVENT_NS_GAME_UNLOCK_LEVEL, FirebaseStat::RCKEY_NS_GAME_UNLOCK_LEVEL);
    EXPECT_EQ(FirebaseStat::EVENT_SPEND_REWARD_ITEM, "spend_reward_item");
}

}  // namespace
}  // namespace zv::testing
