#pragma once
// The game's front for remote configuration and analytics. It lives on a
// scene object of the start-up scene that survives every scene change;
// MyStart starts both clients and the one fetch of remote values per run,
// the static getters read settings at the moment of use, and the Log*
// operations report events.
//
// The dependency and fetch continuations run on a worker thread and touch
// only the clients, the log and the two flags, which are therefore atomic
// and shared with the continuations, so that they stay valid even if the
// component goes first.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/background_work.h"
#include "engine/core/component.h"
#include "sdk/remoteconfig/config_value.h"
#include "sdk/remoteconfig/dependency_status.h"
#include "sdk/remoteconfig/task.h"
#include "services/ads_manager_param.h"

namespace zv {

class FirebaseStat : public Component {
    struct Flags {
        std::atomic<bool> initialized{false};
        std::atomic<bool> supported{true};
    };
    std::shared_ptr<Flags> flags = std::make_shared<Flags>();

public:
    // Settings: key text sent to the service, then the built-in default.
    static inline const std::string RCKEY_NS_AD_INTERSTITIAL_FIRST_SHOW_SEC = "ns_ad_interstitial_first_show_sec";
    static inline const int32_t RCVAL_NS_AD_INTERSTITIAL_FIRST_SHOW_SEC = 0;
    static inline const std::string RCKEY_NS_AD_INTERSTITIAL_NEXT_SHOW_SEC = "ns_ad_interstitial_next_show_sec";
    static inline const int32_t RCVAL_NS_AD_INTERSTITIAL_NEXT_SHOW_SEC = 15;
    static inline const std::string RCKEY_NS_AD_INTERSTITIAL_PHASE_ENABLED = "ns_ad_interstitial_phase_enabled";
    static inline const int32_t RCVAL_NS_AD_INTERSTITIAL_PHASE_ENABLED = 1;
    static inline const std::string RCKEY_NS_AD_INTERSTITIAL_LEVEL_ENABLED = "ns_ad_interstitial_level_enabled";
    static inline const int32_t RCVAL_NS_AD_INTERSTITIAL_LEVEL_ENABLED = 1;
    static inline const std::string RCKEY_NS_AD_BANNER_ENABLED = "ns_ad_banner_enabled";
    static inline const int32_t RCVAL_NS_AD_BANNER_ENABLED = 1;
    static inline const std::string RCKEY_NS_AD_BANNER_SIZE = "ns_ad_banner_size";
    static inline const std::string RCVAL_NS_AD_BANNER_SIZE = "smart_banner";
    static inline const std::string RCKEY_NS_AD_BANNER_POSITION = "ns_ad_banner_position";
    static inline const std::string RCVAL_NS_AD_BANNER_POSITION = "bottom";
    static inline const std::string RCKEY_NS_AD_ADMANAGER_IMPL = "ns_ad_admanager_impl";
    static inline const std::string RCVAL_NS_AD_ADMANAGER_IMPL = "mopub_basic";
    static inline const std::string RCKEY_NS_AD_BANNER_ID = "ns_ad_banner_id";
    static inline const AdUnitIdSetting& RCVAL_NS_AD_BANNER_ID = AdsManagerParam::banner;
    static inline const std::string RCKEY_NS_AD_INTERSTITIAL_ID = "ns_ad_interstitial_id";
    static inline const AdUnitIdSetting& RCVAL_NS_AD_INTERSTITIAL_ID = AdsManagerParam::interstitial;
    static inline const std::string RCKEY_NS_AD_REWARDED_ID = "ns_ad_rewarded_id";
    static inline const AdUnitIdSetting& RCVAL_NS_AD_REWARDED_ID = AdsManagerParam::rewarded;
    static inline const std::string RCKEY_NS_AD_CLICK_PROTECT_COUNT = "ns_ad_click_protection_count";
    static inline const int32_t RCVAL_NS_AD_CLICK_PROTECT_COUNT = 5;
    static inline const std::string RCKEY_NS_RATE_TITLE = "ns_rate_title";
    static inline const std::string RCVAL_NS_RATE_TITLE = "Rate Us";
    static inline const std::string RCKEY_NS_RATE_TEXT = "ns_rate_text";
    static inline const std::string RCVAL_NS_RATE_TEXT = "Please give us 5 star rating!";
    static inline const std::string RCKEY_NS_RATE_APP_STARTED_NUM = "ns_rate_app_started_number";
    static inline const int32_t RCVAL_NS_RATE_APP_STARTED_NUM = 5;
    static inline const std::string RCKEY_NS_RATE_APP_MIN_SCORE = "ns_rate_app_min_score";
    static inline const int32_t RCVAL_NS_RATE_APP_MIN_SCORE = 4;
    static inline const std::string RCKEY_NS_RATE_NEXT_SHOW_SEC = "ns_rate_next_show_sec";
    static inline const int32_t RCVAL_NS_RATE_NEXT_SHOW_SEC = 0;
    static inline const std::string RCKEY_NS_MORE_SHOW_LIST_ENABLED = "ns_more_show_list_enabled";
    static inline const int32_t RCVAL_NS_MORE_SHOW_LIST_ENABLED = 1;
    static inline const std::string RCKEY_NS_MORE_TIMER_SEC = "ns_more_timer_sec";
    static inline const int32_t RCVAL_NS_MORE_TIMER_SEC = 5;
    static inline const std::string RCKEY_NS_MORE_POPUP_STARTED_NUM = "ns_more_popup_started_number";
    static inline const int32_t RCVAL_NS_MORE_POPUP_STARTED_NUM = 3;
    static inline const std::string RCKEY_NS_NOTI_ENABLED = "ns_noti_enabled";
    static inline const int32_t RCVAL_NS_NOTI_ENABLED = 0;
    static inline const std::string RCKEY_NS_NOTI_INTERVAL_HOUR = "ns_noti_interval_hour";
    static inline const int32_t RCVAL_NS_NOTI_INTERVAL_HOUR = 23;
    static inline const std::string RCKEY_NS_NOTI_TITLE = "ns_noti_title";
    static inline const std::string RCVAL_NS_NOTI_TITLE = "Let's play Quibblix";
    static inline const std::string RCKEY_NS_NOTI_MESSAGE = "ns_noti_message";
    static inline const std::string RCVAL_NS_NOTI_MESSAGE = "Help Quibblix take care of patients";
    static inline const std::string RCKEY_NS_GAME_FLOW = "ns_game_flow";
    static inline const std::string RCVAL_NS_GAME_FLOW = "default";
    static inline const std::string RCKEY_NS_USER_PROPERTIES_ABTEST = "ns_userprop_abtest";
    static inline const std::string RCVAL_NS_USER_PROPERTIES_ABTEST = "default";
    static inline const std::string RCKEY_NS_USER_PROPERTIES_CUSTOM = "ns_userprop_custom";
    static inline const std::string RCVAL_NS_USER_PROPERTIES_CUSTOM = "default";
    static inline const std::string RCKEY_NS_USER_PROPERTIES_RELEASE = "ns_userprop_release";
    static inline const std::string RCVAL_NS_USER_PROPERTIES_RELEASE = "20200124";
    static inline const std::string RCKEY_NS_GAME_UNLOCK_LEVEL = "ns_game_unlock_level";
    static inline const std::string RCVAL_NS_GAME_UNLOCK_LEVEL = "1";
    static inline const std::string RCKEY_NS_GAME_VIDEO_UNLOCK_LEVEL_CHANCE = "ns_game_video_unlock_level_chance";
    static inline const int32_t RCVAL_NS_GAME_VIDEO_UNLOCK_LEVEL_CHANCE = 100;
    static inline const std::string RCKEY_NS_GAME_MULTIGAME_SCENE = "ns_game_multigame_scene";
    static inline const int32_t RCVAL_NS_GAME_MULTIGAME_SCENE = 0;
    static inline const std::string RCKEY_NS_GAME_FAST_UNLOCK_GAME_CHANCE = "ns_game_fast_unlock_game_chance";
    static inline const int32_t RCVAL_NS_GAME_FAST_UNLOCK_GAME_CHANCE = 100;
    static inline const std::string RCKEY_NS_GAME_UNLOCK_MINIGAME = "ns_game_unlock_minigame";
    static inline const std::string RCVAL_NS_GAME_UNLOCK_MINIGAME = "1,2,3,4,5,6,7,8";

    // Event names.
    static inline const std::string EVENT_NS_AD_RECEIVED = "ns_ad_received";
    static inline const std::string EVENT_NS_AD_IMPRESSION = "ns_ad_impression";
    static inline const std::string EVENT_NS_AD_FAILED = "ns_ad_failed";
    static inline const std::string EVENT_NS_AD_CLICK = "ns_ad_click";
    static inline const std::string EVENT_NS_AD_SHOW_REWARDED = "ns_ad_show_rewarded";
    static inline const std::string EVENT_NS_AD_EARN_REWARDED = "ns_ad_earn_rewarded";
    static inline const std::string EVENT_NS_MORE_LIST = "ns_more_list";
    static inline const std::string EVENT_NS_MORE_OPEN = "ns_more_open";
    static inline const std::string EVENT_NS_MORE_CONV = "ns_more_conv";
    static inline const std::string EVENT_NS_RATE_PROMPT = "ns_rate_prompt";
    static inline const std::string EVENT_NS_RATE_CANCEL = "ns_rate_cancel";
    static inline const std::string EVENT_NS_RATE_OK = "ns_rate_ok";
    static inline const std::string EVENT_NS_RATE_DIRECT = "ns_rate_direct";
    static inline const std::string EVENT_NS_GAME_START_LEVEL = "ns_game_start_level";
    static inline const std::string EVENT_NS_GAME_END_LEVEL = "ns_game_end_level";
    static inline const std::string EVENT_NS_GAME_START_PHASE = "ns_game_start_phase";
    static inline const std::string EVENT_NS_GAME_END_PHASE = "ns_game_end_phase";
    static inline const std::string EVENT_NS_GAME_UNLOCK_LEVEL = "ns_game_unlock_level";
    static inline const std::string EVENT_NS_GAME_UNLOCK_ITEM = "ns_game_unlock_item";
    static inline const std::string EVENT_NS_GAME_NEWUSER_1231 = "ns_game_newuser_1231";
    static inline const std::string EVENT_NS_GAME_SHOW_MULTI_GAME = "ns_game_show_multi_game";
    static inline const std::string EVENT_NS_GAME_OPEN_NEW_GAME = "ns_game_open_new_game";
    static inline const std::string EVENT_NS_IAP_ENTER_SHOP = "ns_iap_enter_shop";
    static inline const std::string EVENT_NS_IAP_BUY_ITEM = "ns_iap_buy_item";
    static inline const std::string EVENT_NS_UX_GET_GIFT = "ns_ux_get_gift";
    static inline const std::string EVENT_NS_UX_LEADERBOARD = "ns_ux_leaderboard";
    static inline const std::string EVENT_NS_NOTI_RECEIVED = "ns_noti_received";
    static inline const std::string EVENT_NS_NOTI_OPEN = "ns_noti_open";
    static inline const std::string EVENT_NS_CONFIG_SUCCESS = "ns_config_success";
    static inline const std::string EVENT_NS_CONFIG_FAILED = "ns_config_failed";
    static inline const std::string EVENT_AD_PROMPT = "ad_prompt";
    static inline const std::string EVENT_SPEND_REWARD_ITEM = "spend_reward_item";

    // True once the configuration step has ended (fetch completed with any
    // outcome, or services unavailable). Only ever goes from false to true.
    std::atomic<bool>& firebaseInitialized = flags->initialized;
    // False once the dependency check reported the services unavailable.
    std::atomic<bool>& firebaseSupported = flags->supported;

    // The component found in the loaded scenes, cached until it is destroyed.
    static FirebaseStat* Instance();

    void Awake() override;

    // Starts the dependency check; returns at once.
    void MyStart();
    // Fetches with cache expiry zero; the task ends after the completion
    // handling.
    Task<Unit> FetchDataAsync();

    // Getters, asking the client at every call. An absent key (nullopt)
    // reads as "", false and 0 without asking the client.
    static std::string GetValueStr(const std::optional<std::string>& key);
    static bool GetValueBoolean(const std::optional<std::string>& key);
    static int32_t GetValueInt(const std::optional<std::string>& key);
    // The value's text, or nothing when the client holds neither a remote
    // value nor a default for the key (the ad facade's fallback test).
    static std::optional<std::string> GetValueStrIfAny(const std::string& key);

    // The registered defaults: 30 of the 33 settings.
    static std::map<std::string, DefaultValue> RegisteredDefaults();

    // Analytics.
    void LogSelectLevel(int32_t level);
    void LogFinishLevel(int32_t level);
    void LogStartPhase(int32_t level, int32_t phase);
    void LogEndPhase(int32_t level, int32_t phase);
    void LogSimpleEvent(const std::string& s);
    void LogNormalEvent(const std::string& events, const std::string& key, const std::string& val);

private:
    using Defaults = std::map<std::string, DefaultValue>;

    using Work = std::shared_ptr<BackgroundWork::Token>;  // held until the step's outcome is in
    static void OnDependencyResult(const std::shared_ptr<Flags>& flags, const Defaults& defaults, const Work& work,
                                   Task<DependencyStatus> check);
    static void InitializeClients(const std::shared_ptr<Flags>& flags, const Defaults& defaults, const Work& work);
    // integerKeys: the keys whose default is an integer, for a warning on a
    // fetched value that is not one.
    static Task<Unit> FetchData(const std::shared_ptr<Flags>& flags, Work work = nullptr,
                                std::vector<std::string> integerKeys = {});
    static void FetchComplete(const std::shared_ptr<Flags>& flags, Task<Unit> fetchTask,
                              const std::vector<std::string>& integerKeys);
    static void WarnIfNotIntegers(const std::vector<std::string>& keys);
};

// Registers the type by name for scene files (services/register_types.cpp calls it).
void RegisterFirebaseStatType();

}  // namespace zv
