/*
 * Fetches remote settings, answers reads of them and sends analytics events. MyStart builds the
 * defaults and the clients, then control passes through OnDependencyResult, InitializeClients and
 * FetchData to FetchComplete, which activates the fetched values and sends the user properties.
 * FetchDataAsync enters the same chain at FetchData. The steps are static and share only the two
 * flags and a work token handed from one to the next. The getters keep no copy of a setting, so an
 * answer can change once fetched values are activated.
 */
#include "services/firebase_stat.h"

#include <cctype>
#include <charconv>

#include "engine/base/log.h"
#include "engine/core/component_instance.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "sdk/analytics/analytics_client.h"
#include "sdk/remoteconfig/remote_config_client.h"

namespace zv {

// The quoted names are what gets registered, so they must stay as they are even if the C++ methods
// are renamed.
void RegisterFirebaseStatType() {
    RegisterType<FirebaseStat>("FirebaseStat", [](TypeBuilder<FirebaseStat>& t) {
        t.Method("MyStart", &FirebaseStat::MyStart).Method("LogSimpleEvent", &FirebaseStat::LogSimpleEvent);
    });
}

namespace {

// White space as the integer parser of the platform skips it.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal 32-bit signed integer with optional blanks around it and an
// optional sign; nothing else (no decimal point, no separators).
std::optional<int32_t> ParseInt32(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    // The sign is kept apart and the digits are gathered as a positive 64-bit number, which has
    // room for the magnitude of INT32_MIN.
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
        negative = text[begin] == '-';
        ++begin;
    }
    // Empty text, blanks alone and a lone sign all end here.
    if (begin == end) return std::nullopt;
    int64_t value = 0;
    for (size_t i = begin; i < end; ++i) {
        // The cast matters because isdigit is undefined for negative char values, which bytes
        // above 127 can be.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // The limit is one above INT32_MAX so that "-2147483648" gets through: its digits give
        // 2147483648, which becomes INT32_MIN when negated. Checking after each digit also stops
        // long input before the 64-bit value can overflow.
        if (value > int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // Catches the one value the loop lets through too generously: "2147483648" without a minus
    // sign.
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return int32_t(value);
}

// level + 1 in 32-bit arithmetic, wrapping at the top as the platform does.
int32_t NextLevel(int32_t level) { return int32_t(uint32_t(level) + 1u); }

}  // namespace

FirebaseStat* FirebaseStat::Instance() {
    static ComponentInstance<FirebaseStat> instance;
    return instance.Get();
}

void FirebaseStat::Awake() {
    gameObject().name = "FirebaseStat";
    gameObject().DontDestroyOnLoad();
}

// The C++ type of each default has an effect: InitializeClients picks out the int32_t entries as
// the keys whose fetched values must parse as integers. A default such as "1" for
// RCKEY_NS_GAME_UNLOCK_LEVEL is text and is not checked. The three Get() calls force the ad unit
// ids to be read from the build settings here.
std::map<std::string, DefaultValue> FirebaseStat::RegisteredDefaults() {
    return {
        {RCKEY_NS_AD_INTERSTITIAL_FIRST_SHOW_SEC, RCVAL_NS_AD_INTERSTITIAL_FIRST_SHOW_SEC},
        {RCKEY_NS_AD_INTERSTITIAL_NEXT_SHOW_SEC, RCVAL_NS_AD_INTERSTITIAL_NEXT_SHOW_SEC},
        {RCKEY_NS_AD_INTERSTITIAL_PHASE_ENABLED, RCVAL_NS_AD_INTERSTITIAL_PHASE_ENABLED},
        {RCKEY_NS_AD_INTERSTITIAL_LEVEL_ENABLED, RCVAL_NS_AD_INTERSTITIAL_LEVEL_ENABLED},
        {RCKEY_NS_AD_BANNER_ENABLED, RCVAL_NS_AD_BANNER_ENABLED},
        {RCKEY_NS_AD_BANNER_SIZE, RCVAL_NS_AD_BANNER_SIZE},
        {RCKEY_NS_AD_BANNER_POSITION, RCVAL_NS_AD_BANNER_POSITION},
        {RCKEY_NS_AD_ADMANAGER_IMPL, RCVAL_NS_AD_ADMANAGER_IMPL},
        {RCKEY_NS_AD_BANNER_ID, RCVAL_NS_AD_BANNER_ID.Get()},
        {RCKEY_NS_AD_INTERSTITIAL_ID, RCVAL_NS_AD_INTERSTITIAL_ID.Get()},
        {RCKEY_NS_AD_REWARDED_ID, RCVAL_NS_AD_REWARDED_ID.Get()},
        {RCKEY_NS_AD_CLICK_PROTECT_COUNT, RCVAL_NS_AD_CLICK_PROTECT_COUNT},
        {RCKEY_NS_RATE_TITLE, RCVAL_NS_RATE_TITLE},
        {RCKEY_NS_RATE_TEXT, RCVAL_NS_RATE_TEXT},
        {RCKEY_NS_RATE_APP_STARTED_NUM, RCVAL_NS_RATE_APP_STARTED_NUM},
        {RCKEY_NS_RATE_APP_MIN_SCORE, RCVAL_NS_RATE_APP_MIN_SCORE},
        {RCKEY_NS_RATE_NEXT_SHOW_SEC, RCVAL_NS_RATE_NEXT_SHOW_SEC},
        {RCKEY_NS_MORE_SHOW_LIST_ENABLED, RCVAL_NS_MORE_SHOW_LIST_ENABLED},
        {RCKEY_NS_MORE_TIMER_SEC, RCVAL_NS_MORE_TIMER_SEC},
        {RCKEY_NS_NOTI_ENABLED, RCVAL_NS_NOTI_ENABLED},
        {RCKEY_NS_NOTI_INTERVAL_HOUR, RCVAL_NS_NOTI_INTERVAL_HOUR},
        {RCKEY_NS_NOTI_TITLE, RCVAL_NS_NOTI_TITLE},
        {RCKEY_NS_GAME_FLOW, RCVAL_NS_GAME_FLOW},
        {RCKEY_NS_USER_PROPERTIES_ABTEST, RCVAL_NS_USER_PROPERTIES_ABTEST},
        {RCKEY_NS_USER_PROPERTIES_CUSTOM, RCVAL_NS_USER_PROPERTIES_CUSTOM},
        {RCKEY_NS_GAME_UNLOCK_LEVEL, RCVAL_NS_GAME_UNLOCK_LEVEL},
        {RCKEY_NS_GAME_VIDEO_UNLOCK_LEVEL_CHANCE, RCVAL_NS_GAME_VIDEO_UNLOCK_LEVEL_CHANCE},
        {RCKEY_NS_GAME_MULTIGAME_SCENE, RCVAL_NS_GAME_MULTIGAME_SCENE},
        {RCKEY_NS_GAME_FAST_UNLOCK_GAME_CHANCE, RCVAL_NS_GAME_FAST_UNLOCK_GAME_CHANCE},
        {RCKEY_NS_GAME_UNLOCK_MINIGAME, RCVAL_NS_GAME_UNLOCK_MINIGAME},
    };
}

void FirebaseStat::MyStart() {
    // Settings and clients are set up here, on the main thread; the
    // continuations only use them.
    auto defaults = std::make_shared<const Defaults>(RegisteredDefaults());
    AnalyticsClient::Shared();
    // The lambda captures copies of the shared pointers and not this, so the component may be
    // destroyed while the check runs. The defaults are held by pointer, so copying the
    // continuation does not copy the map.
    RemoteConfigClient::Shared()->CheckDependenciesAsync().ContinueWith(
        [flags = flags, defaults, work = BackgroundWork::Begin()](Task<DependencyStatus> check) {
            OnDependencyResult(flags, *defaults, work, check);
        });
}

void FirebaseStat::OnDependencyResult(const std::shared_ptr<Flags>& flags, const Defaults& defaults, const Work& work,
                                      Task<DependencyStatus> check) {
    if (!check.IsCompletedSuccessfully()) return;  // no status: the start-up wait times out
    DependencyStatus status = check.Result();
    if (status == DependencyStatus::Available) {
        // initialized stays false on this path; FetchComplete sets it when the fetch has ended.
        flags->supported = true;
        InitializeClients(flags, defaults, work);
        return;
    }
    Debug::LogError(std::string("Could not resolve all Firebase dependencies: ") + DependencyStatusName(status));
    flags->initialized = true;
    flags->supported = false;
}

void FirebaseStat::InitializeClients(const std::shared_ptr<Flags>& flags, const Defaults& defaults, const Work& work) {
    Debug::Log("Enabling data collection.");
    AnalyticsClient::Shared()->SetAnalyticsCollectionEnabled(true);
    // Collected before the fetch because the list is moved into its continuation.
    std::vector<std::string> integerKeys;
    for (const auto& [key, value] : defaults) {
        if (std::holds_alternative<int32_t>(value)) integerKeys.push_back(key);
    }
    // The fetch starts before the defaults are registered.
    FetchData(flags, work, std::move(integerKeys));
    RemoteConfigClient::Shared()->SetDefaults(defaults);
    Debug::Log("RemoteConfig configured and ready!");
}

// Passes no work token and no integer keys, so a fetch started here logs no warnings about
// non-integer values; the rest of FetchComplete runs as usual.
Task<Unit> FirebaseStat::FetchDataAsync() { return FetchData(flags); }

Task<Unit> FirebaseStat::FetchData(const std::shared_ptr<Flags>& flags, Work work,
                                   std::vector<std::string> integerKeys) {
    Debug::Log("Fetching data...");
    // With expiry zero, no earlier fetch counts as fresh enough to reuse. The service can still
    // throttle the request, which FetchComplete logs.
    Task<Unit> fetch = RemoteConfigClient::Shared()->FetchAsync(std::chrono::seconds(0));
    // work is not used in the body; capturing it keeps the token alive until the continuation
    // itself is gone, and so past FetchComplete.
    return fetch.ContinueWith([flags, work = std::move(work), keys = std::move(integerKeys)](Task<Unit> done) {
        FetchComplete(flags, done, keys);
    });
}

// The getters read such a value as they always do (an integer read gives 0);
// the warning says why a setting seems to be ignored.
void FirebaseStat::WarnIfNotIntegers(const std::vector<std::string>& keys) {
    auto client = RemoteConfigClient::Shared();
    for (const std::string& key : keys) {
        ConfigValue value = client->GetValue(key);
        // Values that come from the defaults are skipped. The test is whether parsing succeeded,
        // not what it gave, so a fetched "0" raises no warning while "15.0" does.
        if (value.Source() != ValueSource::Remote || ParseInt32(value.Text())) continue;
        Debug::LogWarning("Remote setting '" + key + "' has a default of type integer but the fetched value '" +
                          value.Text() + "'; read as an integer it gives 0");
    }
}

// The task's outcome only selects a log line. Whether values are activated depends on the status
// the client reports, and the user properties are sent in either case.
void FirebaseStat::FetchComplete(const std::shared_ptr<Flags>& flags, Task<Unit> fetchTask,
                                 const std::vector<std::string>& integerKeys) {
    flags->initialized = true;
    if (fetchTask.IsCanceled()) {
        Debug::Log("Fetch canceled.");
    } else if (fetchTask.IsFaulted()) {
        Debug::Log("Fetch encountered an error.");
    } else if (fetchTask.IsCompleted()) {
        Debug::Log("Fetch completed successfully!");
    }

    auto client = RemoteConfigClient::Shared();
    FetchInfo info = client->Info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Pending:
            Debug::Log("Latest Fetch call still pending.");
            break;
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled) {
                Debug::Log("Fetch throttled until " + FormatLocalTime(info.throttledEndTime));
            } else if (info.lastFetchFailureReason == FetchFailureReason::Error) {
                Debug::Log("Fetch failed for unknown reason");
            }
            break;
        case LastFetchStatus::Success:
            // Fetched values are not served by GetValue until they are activated, so this must
            // come before the integer check and the user property reads below.
            client->ActivateFetched();
            Debug::Log("Remote data loaded and ready (last fetch time " + FormatLocalTime(info.fetchTime) + ").");
            WarnIfNotIntegers(integerKeys);
            break;
    }

    // Reached after a failed or pending fetch too; the properties then carry whatever the client
    // holds at that moment.
    auto analytics = AnalyticsClient::Shared();
    for (const std::string* key :
         {&RCKEY_NS_USER_PROPERTIES_CUSTOM, &RCKEY_NS_USER_PROPERTIES_ABTEST, &RCKEY_NS_USER_PROPERTIES_RELEASE}) {
        analytics->SetUserProperty(*key, GetValueStr(*key));
    }
}

std::string FirebaseStat::GetValueStr(const std::optional<std::string>& key) {
    if (!key) return "";
    return RemoteConfigClient::Shared()->GetValue(*key).Text();
}

// Only a key without any value gives nullopt. A remote value that is empty text comes back as an
// empty string, so callers must tell the two apart.
std::optional<std::string> FirebaseStat::GetValueStrIfAny(const std::string& key) {
    ConfigValue value = RemoteConfigClient::Shared()->GetValue(key);
    if (value.Source() == ValueSource::Static) return std::nullopt;
    return value.Text();
}

bool FirebaseStat::GetValueBoolean(const std::optional<std::string>& key) {
    if (!key) return false;
    // Exactly "1" counts as true: "true", "01" and " 1" are all false, although GetValueInt reads
    // the last two as 1.
    return GetValueStr(key) == "1";
}

int32_t FirebaseStat::GetValueInt(const std::optional<std::string>& key) {
    if (!key) return 0;
    // Missing, malformed and out-of-range values all give 0, so a caller cannot tell them from a
    // real 0.
    return ParseInt32(GetValueStr(key)).value_or(0);
}

// Reports the level twice, as a parameter and as part of an event name: level 7 also sends
// "ns_funnel_start_l7".
void FirebaseStat::LogSelectLevel(int32_t level) {
    auto analytics = AnalyticsClient::Shared();
    analytics->LogEvent(EVENT_NS_GAME_START_LEVEL, kParameterLevel, level);
    analytics->LogEvent("ns_funnel_start_l" + std::to_string(level));
}

void FirebaseStat::LogFinishLevel(int32_t level) {
    // The number reported is one above the argument: LogFinishLevel(4) sends 5 and
    // "ns_funnel_end_l5", whereas LogSelectLevel reports its argument unchanged.
    int32_t n = NextLevel(level);
    auto analytics = AnalyticsClient::Shared();
    analytics->LogEvent(EVENT_NS_GAME_END_LEVEL, kParameterLevel, n);
    analytics->LogEvent("ns_funnel_end_l" + std::to_string(n));
}

// The phase events are not reported.
void FirebaseStat::LogStartPhase(int32_t level, int32_t phase) {}
void FirebaseStat::LogEndPhase(int32_t level, int32_t phase) {}

// The text is itself the event name and goes out without parameters.
void FirebaseStat::LogSimpleEvent(const std::string& s) {
    Debug::Log("LogSimpleEvent " + s);
    AnalyticsClient::Shared()->LogEvent(s);
}

void FirebaseStat::LogNormalEvent(const std::string& events, const std::string& key, const std::string& val) {
    Debug::Log("LogSimpleEvent " + events + " key=" + key + ", val=" + val);
    // The key goes into the log line only; the service gets the value as
    // the item identifier.
    AnalyticsClient::Shared()->LogEvent(events, {Parameter(kParameterItemId, val)});
}

}  // namespace zv
