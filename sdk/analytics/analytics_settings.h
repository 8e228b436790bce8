#pragma once
// How the analytics client stores and uploads events. FromBuildSettings
// reads the "analytics" object of the build settings; tests fill the fields
// directly.

#include <chrono>
#include <cstdint>
#include <string>

namespace zv {

struct AnalyticsSettings {
    bool collectionEnabled = true;  // until the game says otherwise
    // Collector for event batches (http or https); empty: keep events queued.
    std::string endpoint;
    std::string caFile;
    std::string queueFile;  // the SQLite queue
    int64_t maxQueuedEvents = 10000;
    std::chrono::milliseconds retryBase{1000};
    std::chrono::milliseconds retryMax{300000};
    long connectTimeoutMs = 5000;
    long timeoutMs = 15000;

    static AnalyticsSettings FromBuildSettings();
    // The queue file in the user data folder.
    static std::string DefaultQueueFile();
};

}  // namespace zv
