#pragma once
// Shared by the HTTP client's files: the platform-free part (http_client.cpp)
// and each platform's transfer (libcurl on the desktop, fetch in the browser).

#include <ctime>
#include <optional>
#include <string>

namespace zv::http_internal {

std::string Lower(std::string text);
std::string Trim(const std::string& text);

enum class Scheme { Unsupported, Http, File };
Scheme SchemeOf(const std::string& url);

// Seconds since 1970 for an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT" and
// the older forms), or nothing; from the platform's transfer file.
std::optional<std::time_t> ParseHttpDate(const std::string& text);

}  // namespace zv::http_internal
