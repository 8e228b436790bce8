#pragma once
// How the remote-configuration client reaches its service and where it keeps
// its state. FromBuildSettings reads the "remoteConfig" object of the build
// settings; tests fill the fields directly.

#include <chrono>
#include <cstddef>
#include <string>

namespace zv {

struct RemoteConfigSettings {
    bool enabled = true;
    // https:// (http:// only to this machine) or file:// URL answering with a
    // JSON object of key to value. Its values choose the adverts and their
    // ids, so they must not come in clear over a network.
    std::string endpoint;
    // The only CAs trusted for https, in place of the system's store
    // ("remoteConfig.trustedCaFile"); empty: the system's store.
    std::string trustedCaFile;
    long connectTimeoutMs = 3000;
    // Longer than the start-up's 10 s wait: a server that accepts and never
    // answers must not end the configuration step within it.
    long timeoutMs = 12000;
    std::size_t maxResponseBytes = 64 * 1024;
    // Fetches closer together than this are refused as throttled, whatever
    // cache expiry the caller asks for.
    std::chrono::seconds minimumFetchInterval{0};
    // After a failed fetch, the next is refused for base * 2^(failures-1),
    // at most max.
    std::chrono::seconds backoffBase{30};
    std::chrono::seconds backoffMax{3600};
    // Throttling wait after "too many requests" without a usable Retry-After.
    std::chrono::seconds defaultRetryAfter{60};
    // Fetched and active values and the fetch information.
    std::string stateFile;

    // The build settings' values, with the embedded default file as the
    // endpoint when none is configured, and the state in the data folder.
    static RemoteConfigSettings FromBuildSettings();
    // The file:// URL of the embedded default values.
    static std::string EmbeddedDefaultUrl();
};

}  // namespace zv
