#pragma once
// The small HTTP client every service client shares: one blocking request at
// a time per call, safe to call from any thread. Speaks http://, https:// and
// file:// (the embedded defaults that ship with the game). TLS peers are
// always verified; there is no switch to turn that off.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/net/url_rules.h"

namespace zv {

enum class HttpError {
    None,
    InvalidUrl,       // empty, malformed or a scheme other than http, https, file
    CouldNotConnect,  // refused, unreachable, name not resolved, file missing
    Timeout,          // connect or total time limit reached
    TooLarge,         // the response body went over the size cap
    Tls,              // certificate or handshake failure
    Cancelled,        // the caller's cancel flag was raised
    Transport,        // anything else the transfer reports
    // A redirect answered where none is followed, when its status and target
    // are hidden (the browser's fetch shows only that there was one).
    Redirected,
};

const char* HttpErrorName(HttpError error);

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url{};
    std::vector<std::pair<std::string, std::string>> headers{};
    std::string body{};  // sent with POST
    long connectTimeoutMs = 5000;
    long timeoutMs = 15000;
    std::size_t maxResponseBytes = 1024 * 1024;
    // Redirects followed at most; each must pass WhyNotFollowRedirect (https
    // on the same host). One that does not is answered as its 3xx response.
    int maxRedirects = 0;
    // PEM bundle of the only CAs trusted for this request, in place of the
    // system's store (a private CA); empty: the system's store.
    std::string trustedCaFile{};
    // Raised by another thread to abort the transfer promptly.
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
    HttpError error = HttpError::None;
    std::string errorText;  // empty on success; a readable reason otherwise (a refused redirect too)
    int status = 0;         // HTTP status; 200 for a file that was read
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case

    // The transfer finished and the status is 2xx.
    bool Ok() const { return error == HttpError::None && status >= 200 && status < 300; }
    // The first header of that name (any case), if present.
    std::optional<std::string> Header(const std::string& name) const;
    // "HTTP 503", "Timeout: ..." and the like, for log lines.
    std::string Describe() const;
};

// Owns libcurl's process-wide set-up (and OpenSSL's under it), which the
// first request makes, once, on whichever thread sends it (curl_library.h).
// Destroy it only after every worker that sends requests has been joined:
// it tears the set-up down, and requests after it fail.
class NetworkLibrary {
public:
    NetworkLibrary();
    ~NetworkLibrary();
    NetworkLibrary(const NetworkLibrary&) = delete;
    NetworkLibrary& operator=(const NetworkLibrary&) = delete;
};

// Performs the request; never throws.
HttpResponse HttpSend(const HttpRequest& request);

// "file:///..." for a local path, with unsafe characters percent-encoded.
std::string FileUrlFromPath(const std::string& path);

// The URL without credentials, query and fragment, for log lines: those
// may carry keys.
std::string UrlForLog(const std::string& url);

// Seconds from a Retry-After header value: either whole seconds or an HTTP
// date (counted from now). Empty when it is neither.
std::optional<long> ParseRetryAfter(const std::string& value);

}  // namespace zv
