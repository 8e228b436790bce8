// The typed getters, the setting table and the registered defaults.

#include <fstream>

#include "tests/services_firebase/firebase_test_support.h"

namespace zv::testing {
namespace {

using namespace std::chrono_literals;

// Feeds chosen remote values through a real fetch and activation, then reads them back with the
// static getters of FirebaseStat. No test here makes the component, so only the shared client and
// the build settings decide what a getter returns.
class FirebaseStatGettersTest : public FirebaseStatTest {
protected:
    // Activates these remote values and registers the game's defaults.
    void UseRemoteValues(const nlohmann::json& values) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the client opens the file through its URL.
        std::ofstream(dir.File("remote.json")) << values.dump();
        UseClients(ConfigSettings(FileUrlFromPath(dir.File("remote.json"))));
        // Taken only after UseClients, which replaces the shared client; a pointer fetched earlier
        // would register the defaults on the old one.
        auto client = RemoteConfigClient::Shared();
        client->SetDefaults(FirebaseStat::RegisteredDefaults());
        // Activation needs a finished fetch, hence the blocking wait of up to ten seconds.
        ASSERT_TRUE(client->FetchAsync(0s).WaitFor(10s));
        ASSERT_TRUE(client->ActivateFetched());
    }
};

TEST_F(FirebaseStatGettersTest, BooleanTakesOnlyTheTextOne) {
    // The last two entries are JSON values rather than strings. The number 1 reads as true because
    // its text is "1", while the JSON true is not turned into that text and reads as false, like
    // the string "true".
    UseRemoteValues({{"t_one", "1"},
                     {"t_zero", "0"},
                     {"t_true", "true"},
                     {"t_yes", "yes"},
                     {"t_empty", ""},
                     {"t_01", "01"},
                     {"t_blank1", " 1"},
                     {"t_1blank", "1 "},
                     {"t_number", 1},
                     {"t_bool", true}});
    struct Case {
        const char* key;
        bool expected;
    } cases[] = {
        {"t_one", true},    {"t_zero", false}, {"t_true", false},   {"t_yes", false},
        {"t_empty", false}, {"t_01", false},   {"t_blank1", false}, {"t_1blank", false},
        {"t_number", true}, {"t_bool", false}, {"unknown", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FirebaseStat::GetValueBoolean(c.key), c.expected) << c.key;
    // A missing key name gives the same answer as a key nobody has set.
    EXPECT_FALSE(FirebaseStat::GetValueBoolean(std::nullopt));
}

TEST_F(FirebaseStatGettersTest, IntegerParsesDecimalWithBlanksAndSign) {
    // Blanks, tabs and line ends are accepted around the number but not inside it: " 15 " gives
    // 15, "1 5" gives 0. The range cases sit on both sides of the 32-bit limits: 2147483647 is
    // kept, while 2147483648 gives 0 and is not clamped.
    UseRemoteValues({{"i_15", " 15 "},
                     {"i_neg", "-3"},
                     {"i_plus", "+7"},
                     {"i_tabs", "\t42\r\n"},
                     {"i_float", "15.0"},
                     {"i_abc", "abc"},
                     {"i_over", "2147483648"},
                     {"i_under", "-2147483649"},
                     {"i_max", "2147483647"},
                     {"i_min", "-2147483648"},
                     {"i_empty", ""},
                     {"i_sep", "1,000"},
                     {"i_inner", "1 5"},
                     {"i_sign", "-"},
                     {"i_double_sign", "--3"},
                     {"i_hex", "0x10"},
                     {"i_zeros", "007"},
                     {"i_huge", "99999999999999999999999"},
                     {"i_json_number", 12}});
    struct Case {
        const char* key;
        int32_t expected;
    } cases[] = {
        {"i_15", 15},   {"i_neg", -3},  {"i_plus", 7},  {"i_tabs", 42},        {"i_float", 0},
        {"i_abc", 0},   {"i_over", 0},  {"i_under", 0}, {"i_max", INT32_MAX},  {"i_min", INT32_MIN},
        {"i_empty", 0}, {"i_sep", 0},   {"i_inner", 0}, {"i_sign", 0},         {"i_double_sign", 0},
        {"i_hex", 0},   {"i_zeros", 7}, {"i_huge", 0},  {"i_json_number", 12}, {"unknown", 0},
    };
    // An unparsable text and an unknown key both give 0, so a caller cannot tell them from a real
    // zero. The key is streamed to show which row failed.
    for (const auto& c : cases) EXPECT_EQ(FirebaseStat::GetValueInt(c.key), c.expected) << c.key;
    EXPECT_EQ(FirebaseStat::GetValueInt(std::nullopt), 0);
}

TEST_F(FirebaseStatGettersTest, StringIsTheValuesText) {
    UseRemoteValues({{"s", "text"}, {"empty", ""}});
    EXPECT_EQ(FirebaseStat::GetValueStr("s"), "text");
    EXPECT_EQ(FirebaseStat::GetValueStr("empty"), "");
    EXPECT_EQ(FirebaseStat::GetValueStr("unknown"), "");
    EXPECT_EQ(FirebaseStat::GetValueStr(std::nullopt), "");
    // GetValueStr returns an empty text for both an empty value and an unknown key;
    // GetValueStrIfAny keeps them apart, with nullopt for the unknown one.
    EXPECT_EQ(FirebaseStat::GetValueStrIfAny("empty"), "");
    EXPECT_EQ(FirebaseStat::GetValueStrIfAny("unknown"), std::nullopt);
    // This key is not among the remote values, so a registered default counts as a value too.
    EXPECT_EQ(FirebaseStat::GetValueStrIfAny("ns_ad_banner_id"), kBannerId);
}

TEST_F(FirebaseStatGettersTest, RegisteredDefaultsAndUnregisteredKeys) {
    // An empty object still fetches and activates, but overrides nothing, so the values below come
    // from the defaults.
    UseRemoteValues(nlohmann::json::object());
    EXPECT_EQ(FirebaseStat::GetValueInt("ns_ad_interstitial_next_show_sec"), 15);
    EXPECT_EQ(FirebaseStat::GetValueStr("ns_ad_banner_position"), "bottom");
    EXPECT_TRUE(FirebaseStat::GetValueBoolean("ns_ad_banner_enabled"));
    EXPECT_EQ(FirebaseStat::GetValueInt("ns_ad_click_protection_count"), 5);
    EXPECT_EQ(FirebaseStat::GetValueStr("ns_game_unlock_minigame"), "1,2,3,4,5,6,7,8");
    EXPECT_EQ(FirebaseStat::GetValueStr("ns_noti_title"), "Let's play Quibblix");
    // The three unregistered settings read as unknown keys.
    EXPECT_EQ(FirebaseStat::GetValueInt("ns_more_popup_started_number"), 0);
    EXPECT_EQ(FirebaseStat::GetValueStr("ns_noti_message"), "");
    EXPECT_EQ(FirebaseStat::GetValueStr("ns_userprop_release"), "");
    // Their defaults exist in the class only.
    EXPECT_EQ(FirebaseStat::RCVAL_NS_MORE_POPUP_STARTED_NUM, 3);
    EXPECT_EQ(FirebaseStat::RCVAL_NS_NOTI_MESSAGE, "Help Quibblix take care of patients");
    EXPECT_EQ(FirebaseStat::RCVAL_NS_USER_PROPERTIES_RELEASE, "20200124");
}

TEST_F(FirebaseStatGettersTest, DefaultsMapHoldsThirtyTypedEntries) {
    auto defaults = FirebaseStat::RegisteredDefaults();
    // Registering or dropping a default changes this count, so it has to be updated together with
    // the table.
    EXPECT_EQ(defaults.size(), 30u);
    for (const char* missing : {"ns_more_popup_started_number", "ns_noti_message", "ns_userprop_release"}) {
        EXPECT_EQ(defaults.count(missing), 0u) << missing;
    }
    // std::get throws when the entry holds another type and at() throws when the key is absent, so
    // these lines check the stored type as well as the value. The unlock level is a string
    // although it looks like a number.
    EXPECT_EQ(std::get<int32_t>(defaults.at("ns_ad_interstitial_next_show_sec")), 15);
    EXPECT_EQ(std::get<int32_t>(defaults.at("ns_ad_click_protection_count")), 5);
    EXPECT_EQ(std::get<std::string>(defaults.at("ns_game_unlock_level")), "1");
    EXPECT_EQ(std::get<std::string>(defaults.at("ns_ad_banner_id")), kBannerId);
    EXPECT_EQ(std::get<std::string>(defaults.at("ns_ad_interstitial_id")), kInterstitialId);
    EXPECT_EQ(std::get<std::string>(defaults.at("ns_ad_rewarded_id")), kRewardedId);
    // Key texts that differ from their field names.
    EXPECT_EQ(FirebaseStat::RCKEY_NS_AD_CLICK_PROTECT_COUNT, "ns_ad_click_protection_count");
    EXPECT_EQ(FirebaseStat::RCKEY_NS_RATE_APP_STARTED_NUM, "ns_rate_app_started_number");
    EXPECT_EQ(FirebaseStat::RCKEY_NS_USER_PROPERTIES_ABTEST, "ns_userprop_abtest");
}

TEST_F(FirebaseStatGettersTest, AdUnitIdsComeFromTheBuildSettings) {
    // SetUp stores these ids before each test body, so the settings must give what the build
    // settings hold by then.
    EXPECT_EQ(AdsManagerParam::banner.Get(), kBannerId);
    EXPECT_EQ(AdsManagerParam::interstitial.Get(), kInterstitialId);
    EXPECT_EQ(AdsManagerParam::rewarded.Get(), kRewardedId);
    EXPECT_EQ(FirebaseStat::RCVAL_NS_AD_BANNER_ID.Get(), kBannerId);

    // Capture starts before the first Get() below, so that the messages checked at the end are
    // recorded.
    ScopedLogCapture log;
    BuildSettings::Set({{"ads", {{"broken", "ABC"}}}});
    AdUnitIdSetting broken("ads.broken");
    // A malformed id is reported but still handed out unchanged; a missing one gives an empty text
    // and its own message.
    EXPECT_EQ(broken.Get(), "ABC");
    AdUnitIdSetting missing("ads.none");
    EXPECT_EQ(missing.Get(), "");
    EXPECT_TRUE(log->ContainsSubstring("Build setting ads.broken is 'ABC', not a 32-character"));
    EXPECT_TRUE(log->ContainsSubstring("Build setting ads.none is missing"));
}

// Uses no fixture, because it loads the settings file from the assets folder instead of the
// made-up ids that SetUp would store.
TEST(ShippedBuildSettings, AdUnitIdsHaveTheirForm) {
    BuildSettings::LoadFrom(std::string(ZOLVEY_ASSETS_DIR) + "/build_settings.json");
    for (const char* key : {"ads.bannerId", "ads.interstitialId", "ads.rewardedId"}) {
        std::string id = BuildSettings::String(key);
        // The length check is needed beside the next one: an empty id contains no wrong character
        // and would pass that alone.
        EXPECT_EQ(id.size(), 32u) << key;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
    }
    // The fallback is false, so a missing entry fails here just as a disabled one does.
    EXPECT_TRUE(BuildSettings::Bool("remoteConfig.enabled", false));
}

}  // namespace
}  // namespace zv::testing
