#pragma once
// The SDK's state behind MediationSdk. Queue items hold it weakly, so an SDK
// destroyed with events still queued delivers nothing.

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "engine/base/main_thread_queue.h"
#include "sdk/ads/ad_unit.h"
#include "sdk/ads/mediation_events.h"
#include "sdk/ads/mediation_sdk.h"
#include "sdk/ads/test_ad_source.h"

namespace zv::ads {

struct MediationSdk::Core : std::enable_shared_from_this<Core> {
    Core(Clock clock, const TestAdSettings& settings);

    // Log lines, filtered by the configured level.
    void LogDebug(const std::string& text) const;
    void LogRefusal(const std::string& operation, const std::string& adUnitId, const std::string& why) const;

    double Now() const { return clock(); }
    AdUnit* Find(AdFormat format, const std::string& adUnitId);
    AdUnit* Showing(AdFormat format);
    bool FullScreenShowing();

    // Why a request cannot start at all (not initialised, not prepared),
    // or an empty text.
    std::string RequestBlocker(AdFormat format, const std::string& adUnitId);
    // Starts a load if the unit allows it; posts the failed event for a
    // blocked request. Answers the unit that is loading, or null.
    AdUnit* BeginLoad(AdFormat format, const std::string& adUnitId, const char* operation);
    std::string ShowBlocker(AdFormat format, const std::string& adUnitId);

    void RunDue();
    void FireInit();
    void FireDeadline(AdUnit& unit, const AdUnitDeadline& deadline);
    void FireLoadDone(AdUnit& unit, double at);
    void SchedulePump();
    bool HasPending() const;

    void PostFailed(AdFormat format, const std::string& adUnitId, const std::string& error);
    void EndFullScreen(AdUnit& unit);

    // Posts one event to the main-thread queue.
    template <class... Args>
    void Post(AdEvent<Args...> MediationEvents::*event, Args... args);

    Clock clock;
    TestAdSource source;
    MediationEvents events;
    SdkLogLevel logLevel = SdkLogLevel::Info;
    bool initializing = false;
    bool initialized = false;
    double initDoneAt = 0;
    std::string initAdUnitId;
    bool locationSupport = false;
    bool paused = false;
    bool pumpScheduled = false;
    std::deque<AdUnit> units;  // in the order prepared; a deque keeps references stable
};

template <class... Args>
void MediationSdk::Core::Post(AdEvent<Args...> MediationEvents::*event, Args... args) {
    std::weak_ptr<Core> weak = weak_from_this();
    MainThreadQueue::Post([weak, event, args...] {
        if (auto core = weak.lock()) (core->events.*event).Raise(args...);
    });
}

MediationSdk::Clock SteadyClock();

}  // namespace zv::ads
