/*
 * Turns one session report into the JSON text that is sent, and makes and checks the ids that tell
 * one ping from another.
 */
#include "sdk/attribution/session_ping.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <random>

namespace zv::attribution {

std::string SessionPing::ToJson() const {
    nlohmann::json j = {
        {"app", app}, {"version", version}, {"install_id", installId}, {"time", time}, {"ping_id", pingId}};
    // The replace handler writes U+FFFD for bytes that are not valid UTF-8; the default one would
    // throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string NewPingId() {
    thread_local std::mt19937_64 bits{(uint64_t(std::random_device{}()) << 32) ^ std::random_device{}()};
    return fmt::format("{:016x}{:016x}", bits(), bits());
}

bool IsPingId(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace zv::attribution
