#pragma once
// What a connect reports to the attribution service.

#include <cstdint>
#include <string>

namespace zv::attribution {

struct SessionPing {
    std::string app;
    std::string version;
    std::string installId;
    int64_t time = 0;  // seconds since 1970-01-01 UTC
    // Made once per connect and sent with every attempt, so that the service
    // can tell a ping resent after a kill from a new session (two sessions
    // in one second share install id and time).
    std::string pingId;

    std::string ToJson() const;
};

// A new ping id: 128 random bits as 32 lower-case hex digits.
std::string NewPingId();
// Whether text could be one (a stored id is checked before it is sent).
bool IsPingId(const std::string& text);

}  // namespace zv::attribution
