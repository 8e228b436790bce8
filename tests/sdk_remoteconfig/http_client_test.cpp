/*
 * Drives HttpSend against a local server and local files, and checks the helpers that decide about
 * redirects, read Retry-After and shorten URLs for logs. Tests that need a server register their
 * handlers first, then start it, then send. HttpSend blocks until it has a response object, and
 * failures come back inside that object as an error kind, a text and an empty body. The redirect
 * tests look at both the rule by itself and its effect on a real transfer.
 */
#include "sdk/net/http_client.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace zv {
namespace {

using test::TempDir;
using testing::TestServer;

TEST(HttpClient, GetAndPostReachTheServerWithHeaders) {
    TestServer server;
    // The handler fills these on a server thread before the answer goes out, and the test reads
    // them only after HttpSend has returned with that answer.
    std::string seenBody, seenHeader;
    server.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Reply", "yes");
        res.set_content("hi", "text/plain");
    });
    server.server().Post("/post", [&](const httplib::Request& req, httplib::Response& res) {
        seenBody = req.body;
        seenHeader = req.get_header_value("X-Token");
        res.status = 201;
    });
    server.Start();

    HttpResponse get = HttpSend({.url = server.Url("/hello")});
    EXPECT_TRUE(get.Ok()) << get.Describe();
    EXPECT_EQ(get.body, "hi");
    // Header names match without regard to case: the server sets X-Reply and the lookup asks for
    // x-REPLY.
    EXPECT_EQ(get.Header("x-REPLY").value_or(""), "yes");

    HttpRequest post{.method = "POST", .url = server.Url("/post")};
    post.headers = {{"X-Token", "abc"}};
    post.body = "{\"a\":1}";
    HttpResponse posted = HttpSend(post);
    EXPECT_EQ(posted.status, 201);
    EXPECT_EQ(seenBody, "{\"a\":1}");
    EXPECT_EQ(seenHeader, "abc");
}

TEST(HttpClient, FailuresAreNamed) {
    TestServer server;
    server.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(5000, 'x'), "text/plain");
    });
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        // Sleeps far longer than the 200 ms the timeout case allows, so the client gives up first.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("late", "text/plain");
    });
    server.Start();
    // Some causes share an error kind: an unsupported method counts as InvalidUrl like a bad
    // scheme, and an absent file counts as CouldNotConnect like a refused port.
    struct Case {
        const char* name;
        HttpRequest request;
        HttpError expected;
    } cases[] = {
        {"too large", {.url = server.Url("/big"), .maxResponseBytes = 1000}, HttpError::TooLarge},
        {"timeout", {.url = server.Url("/slow"), .timeoutMs = 200}, HttpError::Timeout},
        {"refused",
         {.url = "http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/"},
         HttpError::CouldNotConnect},
        {"scheme", {.url = "ftp://127.0.0.1/x"}, HttpError::InvalidUrl},
        {"method", {.method = "DELETE", .url = server.Url("/big")}, HttpError::InvalidUrl},
        {"missing file", {.url = "file:///nonexistent/zolvey/none.json"}, HttpError::CouldNotConnect},
    };
    for (const auto& c : cases) {
        HttpResponse r = HttpSend(c.request);
        EXPECT_EQ(r.error, c.expected) << c.name << ": " << r.Describe();
        EXPECT_FALSE(r.Ok()) << c.name;
        EXPECT_FALSE(r.errorText.empty()) << c.name;
        // Holds for the 5000 byte answer with its limit of 1000 too: the part already received is
        // not handed out as if it were the whole body.
        EXPECT_TRUE(r.body.empty()) << c.name;
    }
}

TEST(HttpClient, RedirectIntoTheFileSystemIsRefused) {
    TempDir dir;
    std::ofstream(dir.File("secret.txt")) << "secret";
    TestServer server;
    std::string target = FileUrlFromPath(dir.File("secret.txt"));
    server.server().Get("/redirect",
                        [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(target); });
    server.Start();
    HttpResponse r = HttpSend({.url = server.Url("/redirect")});
    EXPECT_FALSE(r.Ok());
    // Checked besides Ok, because a failed response could still carry the file's text.
    EXPECT_EQ(r.body.find("secret"), std::string::npos);
}

// A server (or anyone on the path) must not be able to move a request into
// the clear or to another host: the answer is the redirect itself.
TEST(HttpClient, RedirectsToHttpOrAnotherHostAreNotFollowed) {
    TestServer server;
    server.server().Get("/target", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("moved here", "text/plain");
    });
    // The handler holds this by reference, so it sends the value assigned after Start, which must
    // be set before the first request.
    std::string sameHostHttp;
    server.server().Get("/redirect",
                        [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(sameHostHttp); });
    server.Start();
    sameHostHttp = server.Url("/target");
    // With 0 the redirect is refused by count. With 3 the count would allow it, so the rule
    // against plain http has to stop it, even though the host is the same, and Describe has to say
    // so.
    for (int maxRedirects : {0, 3}) {
        HttpResponse r = HttpSend({.url = server.Url("/redirect"), .maxRedirects = maxRedirects});
        EXPECT_EQ(r.status, 302) << maxRedirects;
        EXPECT_FALSE(r.Ok()) << maxRedirects;
        EXPECT_EQ(r.body.find("moved here"), std::string::npos) << maxRedirects;
        if (maxRedirects > 0) {
            EXPECT_NE(r.Describe().find("not followed"), std::string::npos) << r.Describe();
        }
    }
}

TEST(HttpClient, RedirectRule) {
    struct Case {
        const char* from;
        const char* to;
        bool followed;
    } cases[] = {
        {"https://rc.example/a", "https://rc.example/b", true},
        {"https://rc.example/a", "https://RC.example:8443/b", true},
        {"http://127.0.0.1:8/a", "https://127.0.0.1:9/b", true},
        {"https://rc.example/a", "http://rc.example/b", false},
        {"https://rc.example/a", "https://evil.example/b", false},
        {"https://rc.example/a", "https://rc.example.evil.example/b", false},
        {"https://rc.example/a", "https://rc.example@evil.example/b", false},
        {"https://rc.example/a", "file:///etc/passwd", false},
        {"https://rc.example/a", "https:///b", false},
    };
    for (const auto& c : cases) {
        // An empty reason means the redirect may be followed.
        EXPECT_EQ(WhyNotFollowRedirect(c.from, c.to).empty(), c.followed) << c.from << " -> " << c.to;
    }
}

TEST(HttpClient, ReadsFileUrlsWithEncodedPaths) {
    TempDir dir;
    // Left raw in a URL, the # would start a fragment and cut the path off after "with space ".
    std::string path = dir.File("with space #1.json");
    std::ofstream(path) << "{}";
    std::string url = FileUrlFromPath(path);
    EXPECT_EQ(url.find(' '), std::string::npos);
    HttpResponse r = HttpSend({.url = url});
    EXPECT_TRUE(r.Ok()) << r.Describe();
    // Files have no HTTP status, so a successful read reports 200 and callers can treat both kinds
    // of URL alike.
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{}");
}

TEST(HttpClient, CancelFlagStopsATransfer) {
    TestServer server;
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    });
    server.Start();
    // Raised before the send, so the transfer has to notice a flag that was already set. The
    // request holds only a pointer, so the flag must live until HttpSend returns.
    std::atomic<bool> cancel{true};
    HttpResponse r = HttpSend({.url = server.Url("/slow"), .cancel = &cancel});
    EXPECT_EQ(r.error, HttpError::Cancelled) << r.Describe();
}

// Accepts whole seconds or an HTTP date, which becomes the seconds left from now. A past date
// gives 0, meaning no wait, while unreadable or negative text gives no value.
TEST(HttpClient, RetryAfterForms) {
    EXPECT_EQ(ParseRetryAfter("120"), 120);
    EXPECT_EQ(ParseRetryAfter(" 7 "), 7);
    EXPECT_EQ(ParseRetryAfter(""), std::nullopt);
    EXPECT_EQ(ParseRetryAfter("soon"), std::nullopt);
    EXPECT_EQ(ParseRetryAfter("-5"), std::nullopt);
    EXPECT_EQ(ParseRetryAfter("Wed, 21 Oct 2015 07:28:00 GMT"), 0);  // in the past
    auto future = ParseRetryAfter("Fri, 01 Jan 2100 00:00:00 GMT");
    ASSERT_TRUE(future);
    EXPECT_GT(*future, 365L * 24 * 3600);
}

// User information, query and fragment are dropped. An @ after the first slash of the path belongs
// to the path and stays.
TEST(HttpClient, LoggedUrlsHideCredentials) {
    EXPECT_EQ(UrlForLog("https://user:pw@host.example/rc?key=SECRET#x"), "https://host.example/rc");
    EXPECT_EQ(UrlForLog("http://host/a@b"), "http://host/a@b");
    EXPECT_EQ(UrlForLog("file:///a/b.json"), "file:///a/b.json");
}

}  // namespace
}  // namespace zv
