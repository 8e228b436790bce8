#pragma once
// Which addresses may carry the game's data, and which redirects may be
// followed. Every network client (libcurl's and the browser's) asks these,
// so that a rule holds the same on every platform.

#include <string>

namespace zv {

// Why url may not carry a service's data, or "" when it may: https, or
// http only to this machine (127.0.0.0/8, ::1, localhost), since keys and
// ids would travel in clear.
std::string WhyNotSecureEndpoint(const std::string& url);

// Why a redirect from `from` to `to` may not be followed, or "" when it may:
// only to https on the same host, so that a server or anyone on the path
// cannot send a request (and what it carries) elsewhere or into the clear.
std::string WhyNotFollowRedirect(const std::string& from, const std::string& to);

// The host of an http(s) URL in lower case, without brackets, port or
// credentials; "" when there is none.
std::string UrlHost(const std::string& url);

}  // namespace zv
