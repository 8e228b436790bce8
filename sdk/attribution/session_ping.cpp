/*
 * Turns one ping into a single line of JSON; invalid UTF-8 is replaced, as dump would otherwise
 * throw.
 */
#include "sdk/attribution/session_ping.h"

#include <nlohmann/json.hpp>

namespace zv::attribution {

std::string SessionPing::ToJson() const {
    nlohmann::json j = {{"app", app}, {"version", version}, {"install_id", installId}, {"time", time}};
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace zv::attribution
