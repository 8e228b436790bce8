/*
 * Holds what the desktop's and the browser's transfers have in common: text helpers, the scheme
 * check that decides how a URL is handled, the reading and wording of answers, and URLs for files
 * and log lines. Nothing here sends a request. ParseRetryAfter alone leans on the transfer side,
 * calling ParseHttpDate for a date.
 */
#include "sdk/net/http_client.h"

#include <algorithm>
#include <cctype>

#include "sdk/net/http_internal.h"

namespace zv {

namespace http_internal {

std::string Lower(std::string text) {
    // Taken as unsigned char because tolower is undefined for negative values, which bytes above
    // 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

Scheme SchemeOf(const std::string& url) {
    std::string lower = Lower(url.substr(0, 8));
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) return Scheme::Http;
    if (lower.rfind("file://", 0) == 0) return Scheme::File;
    return Scheme::Unsupported;
}

}  // namespace http_internal

using http_internal::Lower;
using http_internal::Trim;

const char* HttpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "None";
        case HttpError::InvalidUrl:
            return "InvalidUrl";
        case HttpError::CouldNotConnect:
            return "CouldNotConnect";
        case HttpError::Timeout:
            return "Timeout";
        case HttpError::TooLarge:
            return "TooLarge";
        case HttpError::Tls:
            return "Tls";
        case HttpError::Cancelled:
            return "Cancelled";
        case HttpError::Transport:
            return "Transport";
        case HttpError::Redirected:
            return "Redirected";
    }
    // Reached by a number outside the enum, possible because zv_http_fetch_done casts the page's
    // int.
    return "Transport";
}

std::optional<std::string> HttpResponse::Header(const std::string& name) const {
    std::string wanted = Lower(name);
    for (const auto& [key, value] : headers) {
        // Stored names are in lower case already; of several headers with one name the first is
        // returned.
        if (key == wanted) return value;
    }
    return std::nullopt;
}

std::string HttpResponse::Describe() const {
    if (error != HttpError::None) return std::string(HttpErrorName(error)) + ": " + errorText;
    if (!errorText.empty()) return "HTTP " + std::to_string(status) + " (" + errorText + ")";
    return "HTTP " + std::to_string(status);
}

std::string FileUrlFromPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    if (path.empty() || path[0] != '/') url += '/';
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string UrlForLog(const std::string& url) {
    std::string shown = url.substr(0, url.find_first_of("?#"));
    // Drop "user:password@" from the authority.
    size_t authority = shown.find("://");
    if (authority != std::string::npos) {
        authority += 3;
        size_t end = shown.find('/', authority);
        size_t at = shown.rfind('@', end == std::string::npos ? shown.size() : end);
        if (at != std::string::npos && at >= authority) shown.erase(authority, at + 1 - authority);
    }
    return shown;
}

std::optional<long> ParseRetryAfter(const std::string& value) {
    std::string text = Trim(value);
    if (text.empty()) return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        // Nine digits fit even a 32-bit long, so stol cannot throw for overflow.
        if (text.size() > 9) return std::nullopt;
        return std::stol(text);
    }
    std::optional<std::time_t> when = http_internal::ParseHttpDate(text);
    if (!when) return std::nullopt;
    long seconds = long(*when - std::time(nullptr));
    // A date already past means no wait rather than a negative one.
    return std::max(0L, seconds);
}

}  // namespace zv
