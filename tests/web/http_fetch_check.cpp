// The browser build's HTTP client against a small local server
// (check_server.mjs): answers, the size cap, the time limit, refused
// redirects, blocked or unreachable hosts, cancelling, and file:// reads.
// Run in node (node_checks.mjs; node's fetch is the browser's API) and as a
// page of another origin than the server's in headless Chromium
// (browser_test.mjs, "http_fetch_check_page.html?base=URL"), where the
// browser's own rules apply: opaque redirects, CORS. Prints one line per
// case and exits non-zero when one does not hold.

#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "sdk/net/http_fetch.h"

namespace {

struct Case {
    std::string name;
    zv::HttpRequest request;
    std::function<std::string(const zv::HttpResponse&)> check;  // "" when it holds
};

std::vector<Case> cases;
bool inBrowser = false;  // run as a page: the browser's origin rules apply
std::shared_ptr<zv::HttpFetch> current;
size_t next = 0;
int failures = 0;

std::string Expect(bool holds, const std::string& what, const zv::HttpResponse& r) {
    return holds ? "" : what + " (got " + r.Describe() + ", " + std::to_string(r.body.size()) + " bytes)";
}

void RunNext();

void Report(const Case& c, const zv::HttpResponse& response) {
    std::string why = c.check(response);
    std::printf("%s %s%s%s\n", why.empty() ? "ok  " : "FAIL", c.name.c_str(), why.empty() ? "" : ": ", why.c_str());
    if (!why.empty()) ++failures;
}

void RunNext() {
    if (next == cases.size()) {
        std::printf("%d of %zu cases failed\n", failures, cases.size());
        emscripten_force_exit(failures == 0 ? 0 : 1);  // a page just stops
        return;
    }
    const Case& c = cases[next++];
    bool inside = true;
    current = zv::HttpFetch::Start(c.request, [&c, &inside](zv::HttpResponse response) {
        if (inside) {
            std::printf("FAIL %s: answered inside Start\n", c.name.c_str());
            ++failures;
        }
        Report(c, response);
        emscripten_async_call([](void*) { RunNext(); }, nullptr, 0);
    });
    inside = false;
    if (c.name == "cancel") current->Cancel();
}

zv::HttpRequest Get(const std::string& url) {
    zv::HttpRequest r;
    r.url = url;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: http_fetch_check BASE_URL [browser]\n");
        return 2;
    }
    const std::string base = argv[1];
    inBrowser = argc > 2 && std::string(argv[2]) == "browser";
    using R = zv::HttpResponse;
    using zv::HttpError;

    zv::HttpRequest post = Get(base + "/echo");
    post.method = "POST";
    post.body = "{\"events\":[1,2,3]}";
    post.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer KEY"}};
    cases.push_back({"post echoes the body and headers", post, [](const R& r) {
                         return Expect(r.Ok() && r.body == "POST {\"events\":[1,2,3]} Bearer KEY" &&
                                           r.Header("X-Echo").value_or("") == "yes",
                                       "200 with the body echoed", r);
                     }});
    cases.push_back({"an error status is an answer", Get(base + "/status/503"), [](const R& r) {
                         return Expect(r.error == HttpError::None && r.status == 503 &&
                                           r.Header("retry-after").value_or("") == "7",
                                       "HTTP 503 with Retry-After", r);
                     }});
    zv::HttpRequest big = Get(base + "/bytes/5000");
    big.maxResponseBytes = 4096;
    cases.push_back({"a body over the cap", big, [](const R& r) {
                         return Expect(r.error == HttpError::TooLarge && r.body.empty(), "TooLarge", r);
                     }});
    zv::HttpRequest chunked = Get(base + "/chunked/5000");
    chunked.maxResponseBytes = 4096;
    cases.push_back({"a body of no declared length over the cap", chunked,
                     [](const R& r) { return Expect(r.error == HttpError::TooLarge, "TooLarge", r); }});
    zv::HttpRequest fits = Get(base + "/bytes/4096");
    fits.maxResponseBytes = 4096;
    cases.push_back({"a body exactly at the cap", fits,
                     [](const R& r) { return Expect(r.Ok() && r.body.size() == 4096, "4096 bytes", r); }});
    zv::HttpRequest slow = Get(base + "/silent");
    slow.timeoutMs = 300;
    cases.push_back({"a server that never answers", slow,
                     [](const R& r) { return Expect(r.error == HttpError::Timeout, "Timeout", r); }});
    zv::HttpRequest moved = Get(base + "/redirect");
    moved.maxRedirects = 0;
    cases.push_back({"a redirect is not followed", moved, [](const R& r) {
                         // node shows the redirect itself, a browser only that there was one.
                         if (inBrowser) return Expect(r.error == HttpError::Redirected, "Redirected", r);
                         bool shown = r.error == HttpError::None && r.status == 302 &&
                                      r.Header("location").value_or("").find("/echo") != std::string::npos;
                         return Expect(shown, "HTTP 302 to /echo", r);
                     }});
    // A server that does not allow the page's origin: the browser keeps the
    // answer from the page, which must see a failure to connect (node has no
    // origins and shows it).
    cases.push_back({"a host that does not allow the page (CORS)", Get(base + "/nocors"), [](const R& r) {
                         if (inBrowser) return Expect(r.error == HttpError::CouldNotConnect, "CouldNotConnect", r);
                         return Expect(r.Ok(), "HTTP 200", r);
                     }});
    cases.push_back({"nothing listening", Get("http://127.0.0.1:9/none"),
                     [](const R& r) { return Expect(r.error == HttpError::CouldNotConnect, "CouldNotConnect", r); }});
    cases.push_back({"not a web address", Get("ftp://example.invalid/x"),
                     [](const R& r) { return Expect(r.error == HttpError::InvalidUrl, "InvalidUrl", r); }});
    cases.push_back({"cancel", Get(base + "/silent"),
                     [](const R& r) { return Expect(r.error == HttpError::Cancelled, "Cancelled", r); }});
    { std::ofstream("/check file.json") << "{\"a\":1}"; }
    cases.push_back({"file url", Get(zv::FileUrlFromPath("/check file.json")),
                     [](const R& r) { return Expect(r.Ok() && r.body == "{\"a\":1}", "the file's text", r); }});
    cases.push_back({"missing file", Get("file:///nowhere.json"),
                     [](const R& r) { return Expect(r.error == HttpError::CouldNotConnect, "CouldNotConnect", r); }});
    std::optional<long> date = zv::ParseRetryAfter("Wed, 21 Oct 2015 07:28:00 GMT");
    std::optional<long> never = zv::ParseRetryAfter("soon");
    if (!date || *date != 0 || never) {
        std::printf("FAIL an HTTP date in Retry-After\n");
        ++failures;
    }
    RunNext();
    emscripten_exit_with_live_runtime();
}
