/*
 * Judges URLs by their text alone, with no name lookup. Both WhyNot rules lower-case the URL, test
 * the scheme as a prefix and get the host from UrlHost, so a URL that yields no host is refused
 * even when its scheme is allowed.
 */
#include "sdk/net/url_rules.h"

#include <algorithm>
#include <cctype>

namespace zv {

namespace {

std::string LowerText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool IsLoopbackHost(const std::string& host) {
    // The digits-and-dots test keeps out names such as 127.example.com, which start the same but
    // may resolve elsewhere.
    return host == "localhost" || host == "::1" ||
           (host.rfind("127.", 0) == 0 && host.find_first_not_of("0123456789.") == std::string::npos);
}

}  // namespace

std::string UrlHost(const std::string& url) {
    std::string lower = LowerText(url);
    size_t start = lower.find("://");
    if (start == std::string::npos) return "";
    start += 3;
    std::string authority = lower.substr(start, lower.find_first_of("/?#", start) - start);
    // Credentials go first, since they may hold a colon: user:pw@host:8080 becomes host:8080, then
    // host.
    if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority[0] == '[') {
        // An IPv6 address has colons of its own, so it ends at the bracket: [::1]:8080 gives ::1.
        size_t close = authority.find(']');
        return close == std::string::npos ? "" : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

std::string WhyNotSecureEndpoint(const std::string& url) {
    std::string lower = LowerText(url);
    bool https = lower.rfind("https://", 0) == 0;
    if (!https && lower.rfind("http://", 0) != 0) return "not an https URL";
    if (UrlHost(url).empty()) return "no host in the URL";
    if (https) return "";
    return IsLoopbackHost(UrlHost(url)) ? "" : "http:// is allowed only to this machine; use https";
}

std::string WhyNotFollowRedirect(const std::string& from, const std::string& to) {
    if (LowerText(to).rfind("https://", 0) != 0) return "redirects are followed only to https";
    std::string host = UrlHost(to);
    if (host.empty()) return "no host in the redirect";
    if (host != UrlHost(from)) return "redirects are followed only on the same host";
    return "";
}

}  // namespace zv
