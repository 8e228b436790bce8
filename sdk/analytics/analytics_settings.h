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
    // Collector for event batches (https, or http to this machine); empty:
    // keep events queued.
    std::string endpoint;
    // The only CAs trusted for the collector, in place of the system's
    // store ("analytics.trustedCaFile"); empty: the system's store.
    std::string trustedCaFile;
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
