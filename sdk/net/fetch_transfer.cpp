// The browser's transfers: the page's fetch API, answered on the event loop.

#include <emscripten.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "sdk/net/http_fetch.h"
#include "sdk/net/http_internal.h"

namespace zv {

using http_internal::Lower;
using http_internal::Scheme;
using http_internal::SchemeOf;
using http_internal::Trim;

// The page reports errors by these numbers.
static_assert(int(HttpError::None) == 0 && int(HttpError::CouldNotConnect) == 2 && int(HttpError::Timeout) == 3 &&
              int(HttpError::TooLarge) == 4 && int(HttpError::Cancelled) == 6 && int(HttpError::Transport) == 7 &&
              int(HttpError::Redirected) == 8);

// An answer being put together under its call's id, either by the page through
// zv_http_fetch_reserve or by DeliverLater. The header lines stay plain text until
// zv_http_fetch_done splits them.
struct HttpFetch::Arrival {
    HttpResponse response;
    std::string headerLines;  // "name: value\n" each
};

// Gives the free functions below a way to HttpFetch's constructor and its Finish.
struct HttpFetchAccess {
    static std::shared_ptr<HttpFetch> Make(int id, HttpFetch::Done done) {
        return std::shared_ptr<HttpFetch>(new HttpFetch(id, std::move(done)));
    }
    static void Finish(HttpFetch& call, HttpResponse response) { call.Finish(std::move(response)); }
};

namespace {

// Counts up and does not go back to the id of an ended call, so a late answer finds no call
// instead of a newer one.
int nextFetchId = 1;
// Calls in flight by id; a call leaves when it finishes or is destroyed.
std::map<int, HttpFetch*>& Calls() {
    // Allocated and not freed, so that the map still exists for calls destroyed while the
    // program's static objects are being torn down. It owns nothing: the pointers stay valid
    // because Finish and the destructor take them out.
    static auto* calls = new std::map<int, HttpFetch*>;
    return *calls;
}
std::map<int, HttpFetch::Arrival>& Arrivals() {
    static auto* arrivals = new std::map<int, HttpFetch::Arrival>;
    return *arrivals;
}

// Packs the headers into the one string zv_fetch_begin takes. A header that cannot be written as
// one line is left out and the others are still sent.
std::string HeaderLines(const HttpRequest& request) {
    std::string lines;
    for (const auto& [name, value] : request.headers) {
        // A line break in a value would start a header of its own.
        if (name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            continue;
        lines += name + ": " + value + "\n";
    }
    return lines;
}

// Undoes the escapes FileUrlFromPath writes: "a%20b" becomes "a b". A '%' without two hex digits
// after it is kept as it stands, so "50%" stays "50%".
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit((unsigned char)text[i + 1]) &&
            std::isxdigit((unsigned char)text[i + 2])) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A file:// URL is read from the page's file system (the content shipped
// with the page), with the same size cap as a download.
HttpResponse ReadFileUrl(const HttpRequest& request) {
    HttpResponse response;
    std::string rest = request.url.substr(7);
    // Drops the nine letters of the host and keeps the slash: "localhost/a" becomes "/a".
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    // The query and fragment are cut off before decoding, so that an escaped "%3F" or "%23" in a
    // file name remains part of the name.
    std::string path = PercentDecoded(rest.substr(0, rest.find_first_of("?#")));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        response.error = HttpError::CouldNotConnect;
        response.errorText = "could not read " + path + ": " + std::strerror(errno);
        return response;
    }
    char buffer[16384];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (response.body.size() + got > request.maxResponseBytes) {
            std::fclose(file);
            // Starts over with an empty response, which drops the part of the body read so far.
            response = HttpResponse{};
            response.error = HttpError::TooLarge;
            response.errorText = "response larger than " + std::to_string(request.maxResponseBytes) + " bytes";
            return response;
        }
        response.body.append(buffer, got);
    }
    std::fclose(file);
    response.status = 200;  // a file that was read counts as found
    return response;
}

HttpResponse Refused(HttpError error, std::string text) {
    HttpResponse response;
    response.error = error;
    response.errorText = std::move(text);
    return response;
}

// Hands over an outcome that is known at once, but from the event loop, so that Start has returned
// the call to its owner before the handler runs. What travels is the id, not a pointer: if the
// call is cancelled or destroyed in between, the lookup fails and nothing happens.
void DeliverLater(int id, HttpResponse response) {
    Arrivals()[id].response = std::move(response);
    emscripten_async_call(
        [](void* arg) {
            int id = int(reinterpret_cast<intptr_t>(arg));
            // Taken out of the map before the handler runs, since a handler may start or end other
            // calls and so change both maps.
            auto arrival = Arrivals().extract(id);
            auto call = Calls().find(id);
            if (arrival.empty() || call == Calls().end()) return;
            HttpFetchAccess::Finish(*call->second, std::move(arrival.mapped().response));
        },
        reinterpret_cast<void*>(intptr_t(id)), 0);
}

}  // namespace

}  // namespace zv

// clang-format off
// The page's side. Runs the request with fetch (no cookies, no referrer, no
// cache, redirects answered but not followed unless asked for), reads the
// body up to the cap, and writes the outcome into buffers the program hands
// out before it reports how the call ended. Written with explicit semicolons:
// the macro joins it into one line.
EM_JS(void, zv_fetch_begin, (int id, const char* method, const char* url, const char* headerLines,
                             const char* body, int bodyLength, int timeoutMs, double maxBytes, int follow), {
    var calls = Module["zvFetchCalls"] || (Module["zvFetchCalls"] = {});
    var NONE = 0, COULD_NOT_CONNECT = 2, TIMEOUT = 3, TOO_LARGE = 4, CANCELLED = 6, TRANSPORT = 7, REDIRECTED = 8;
    var controller = new AbortController();
    var call = { controller: controller, why: "" };
    calls[id] = call;
    var put = function(part, bytes) {
        var at = _zv_http_fetch_reserve(id, part, bytes.length);
        // HEAPU8 is read after the reserve call on purpose: the allocation may grow the program's
        // memory, and the views made before that no longer work.
        if (at) HEAPU8.set(bytes, at);
    };
    var finish = function(status, error, text, headerText, bytes) {
        // Lets one report through per call. After zv_fetch_abort or an earlier report the entry is
        // gone, and whatever fetch still does stays on the page.
        if (calls[id] !== call) return;
        delete calls[id];
        clearTimeout(call.timer);
        var encoder = new TextEncoder();
        // The parts go over before zv_http_fetch_done, empty ones too: reserving them creates the
        // arrival, and without an arrival the call would not be finished.
        put(0, bytes || new Uint8Array(0));
        put(1, encoder.encode(headerText || ""));
        put(2, encoder.encode(text || ""));
        _zv_http_fetch_done(id, status, error);
    };
    call.timer = setTimeout(function() { call.why = "timeout"; controller.abort(); }, timeoutMs);
    var headers = new Headers();
    UTF8ToString(headerLines).split("\n").forEach(function(line) {
        var colon = line.indexOf(":");
        if (colon > 0) {
            // append throws on a name or value the browser does not accept; that header is skipped
            // and the request goes on with the rest.
            try { headers.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim()); } catch (e) {}
        }
    });
    var init = { method: UTF8ToString(method), headers: headers, redirect: follow ? "follow" : "manual",
                 signal: controller.signal, credentials: "omit", cache: "no-store", referrerPolicy: "no-referrer" };
    if (init.method === "POST") init.body = HEAPU8.slice(body, body + bodyLength);
    var target = UTF8ToString(url);
    var received = 0;
    var headerText = "";
    var status = 0;
    (async function() {
        var response = await fetch(target, init);
        // With redirect set to "manual" the browser hides the status and the target, so there is
        // nothing more to report than that a redirect came.
        if (response.type === "opaqueredirect") {
            finish(0, REDIRECTED, "the server answered a redirect, which is not followed", "", null);
            return;
        }
        status = response.status;
        response.headers.forEach(function(value, name) { headerText += name + ": " + value + "\n"; });
        // A missing header gives null, which Number turns into 0, and unreadable text gives NaN,
        // which compares false; both go on to the count below.
        var declared = Number(response.headers.get("content-length"));
        if (declared > maxBytes) {
            call.why = "large";
            controller.abort();
            throw new Error("too large");
        }
        var chunks = [];
        if (response.body) {
            var reader = response.body.getReader();
            for (;;) {
                var part = await reader.read();
                if (part.done) break;
                received += part.value.length;
                // Counted as the pieces arrive, because content-length may be missing, or smaller
                // than the body when that was sent compressed.
                if (received > maxBytes) {
                    call.why = "large";
                    controller.abort();
                    throw new Error("too large");
                }
                chunks.push(part.value);
            }
        }
        var bytes = new Uint8Array(received);
        var at = 0;
        // Puts the pieces end to end: lengths 3 and 5 fill bytes 0 to 2 and 3 to 7.
        chunks.forEach(function(chunk) { bytes.set(chunk, at); at += chunk.length; });
        finish(status, NONE, "", headerText, bytes);
    })().catch(function(e) {
        // An abort arrives here as an exception whatever its cause, so call.why, set just before
        // the abort, is asked first. fetch itself throws a TypeError when the network or the
        // browser's rules stop a request.
        var text = (e && e.message) ? e.message : String(e);
        if (call.why === "timeout") {
            finish(0, TIMEOUT, "no complete answer within " + timeoutMs + " ms", "", null);
        } else if (call.why === "large") {
            finish(0, TOO_LARGE, "response larger than " + maxBytes + " bytes", "", null);
        } else if (call.why === "cancel") {
            finish(0, CANCELLED, "cancelled", "", null);
        } else if (e && e.name === "TypeError") {
            finish(0, COULD_NOT_CONNECT, "the browser could not reach it or blocked it (offline, CORS or mixed content): " + text, "", null);
        } else {
            finish(0, TRANSPORT, text, "", null);
        }
    });
});

// Aborts a call without a report: its owner has already seen Cancelled or is gone.
EM_JS(void, zv_fetch_abort, (int id), {
    var calls = Module["zvFetchCalls"];
    var call = calls && calls[id];
    if (!call) return;
    delete calls[id];
    clearTimeout(call.timer);
    call.why = "cancel";
    call.controller.abort();
});
// clang-format on

extern "C" {

// Room for one part of an answer: 0 the body, 1 the header lines, 2 the error text.
EMSCRIPTEN_KEEPALIVE char* zv_http_fetch_reserve(int id, int part, int size) {
    // Makes the arrival on the first part. The pointer returned holds until that string changes or
    // the arrival is taken out, so the page has to fill it before zv_http_fetch_done.
    auto& arrival = zv::Arrivals()[id];
    std::string& text = part == 0   ? arrival.response.body
                        : part == 1 ? arrival.headerLines
                                    : arrival.response.errorText;
    text.assign(size_t(size), '\0');
    return text.data();
}

// Turns the arrival into a response and finishes its call. Both are looked up by id, and an id
// without a call is dropped quietly.
EMSCRIPTEN_KEEPALIVE void zv_http_fetch_done(int id, int status, int error) {
    auto arrival = zv::Arrivals().extract(id);
    auto call = zv::Calls().find(id);
    if (arrival.empty() || call == zv::Calls().end()) return;
    zv::HttpResponse response = std::move(arrival.mapped().response);
    response.status = status;
    response.error = zv::HttpError(error);
    const std::string& lines = arrival.mapped().headerLines;
    for (size_t at = 0; at < lines.size();) {
        // For "a: 1\nb: 2\n" the first line ends at 4 and the next begins at 5; that one ends at
        // 9, and 10 is the end of the text.
        size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        std::string line = lines.substr(at, end - at);
        if (size_t colon = line.find(':'); colon != std::string::npos) {
            response.headers.emplace_back(zv::Lower(zv::Trim(line.substr(0, colon))), zv::Trim(line.substr(colon + 1)));
        }
        at = end + 1;
    }
    if (response.error != zv::HttpError::None) response.body.clear();
    zv::HttpFetchAccess::Finish(*call->second, std::move(response));
}

}  // extern "C"

namespace zv {

// Registers the call first and then begins it. Outcomes known at once go through DeliverLater, so
// the handler does not run inside Start. The map keeps a plain pointer, so the caller must hold on
// to the returned call: letting go of it drops the request without an answer.
std::shared_ptr<HttpFetch> HttpFetch::Start(const HttpRequest& request, Done done) {
    int id = nextFetchId++;
    auto call = HttpFetchAccess::Make(id, std::move(done));
    Calls()[id] = call.get();
    Scheme scheme = SchemeOf(request.url);
    if (scheme == Scheme::Unsupported) {
        DeliverLater(
            id, Refused(HttpError::InvalidUrl, "unsupported URL '" + request.url + "' (http, https or file only)"));
    } else if (request.method != "GET" && request.method != "POST") {
        DeliverLater(id, Refused(HttpError::InvalidUrl, "unsupported method '" + request.method + "'"));
    } else if (request.cancel && request.cancel->load()) {
        DeliverLater(id, Refused(HttpError::Cancelled, "cancelled"));
    } else if (scheme == Scheme::File) {
        DeliverLater(id, ReadFileUrl(request));
    } else {
        std::string lines = HeaderLines(request);
        // The page copies the strings and the body before this returns, so neither lines nor the
        // caller's request has to outlive it.
        zv_fetch_begin(id, request.method.c_str(), request.url.c_str(), lines.c_str(), request.body.data(),
                       int(request.body.size()), int(request.timeoutMs), double(request.maxResponseBytes),
                       0);  // fetch cannot check each hop against WhyNotFollowRedirect: none is followed
    }
    return call;
}

// Ends the call, whatever the outcome. An empty done marks it as finished, which makes a later
// Cancel and the destructor do nothing.
void HttpFetch::Finish(HttpResponse response) {
    Calls().erase(id);
    Arrivals().erase(id);
    // Moved to a local first, because the handler may let go of the last reference to this object;
    // no member is touched after it has been called.
    Done handler = std::move(done);
    done = nullptr;
    if (handler) handler(std::move(response));
}

// Runs the handler with Cancelled before returning. The page's side is aborted first, so that it
// cannot report the same call again.
void HttpFetch::Cancel() {
    if (!done) return;
    zv_fetch_abort(id);
    Finish(Refused(HttpError::Cancelled, "cancelled"));
}

// Unlike Cancel, dropping an unfinished call does not run its handler.
HttpFetch::~HttpFetch() {
    if (!done) return;
    zv_fetch_abort(id);
    Calls().erase(id);
    Arrivals().erase(id);
}

int HttpFetch::InFlight() { return int(Calls().size()); }

NetworkLibrary::NetworkLibrary() = default;
NetworkLibrary::~NetworkLibrary() = default;

HttpResponse HttpSend(const HttpRequest& request) {
    // Waiting would hold up the event loop that has to deliver the answer, so the request is
    // refused without being tried.
    return Refused(HttpError::Transport, "a request to " + UrlForLog(request.url) +
                                             " cannot wait for its answer in the browser (HttpFetch::Start)");
}

namespace http_internal {

std::optional<std::time_t> ParseHttpDate(const std::string& text) {
    // The form servers send, then the two older ones HTTP still allows.
    for (const char* format : {"%a, %d %b %Y %H:%M:%S GMT", "%A, %d-%b-%y %H:%M:%S GMT", "%a %b %e %H:%M:%S %Y"}) {
        // Cleared for each format, as a failed try may have filled some of the fields.
        std::tm parts{};
        const char* end = strptime(text.c_str(), format, &parts);
        // The format must use up the whole text. timegm takes the fields as UTC, whatever the
        // local zone: "Thu, 01 Jan 1970 00:01:00 GMT" gives 60.
        if (end && *end == '\0') return timegm(&parts);
    }
    return std::nullopt;
}

}  // namespace http_internal

}  // namespace zv
