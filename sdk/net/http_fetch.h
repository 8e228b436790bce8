#pragma once
// Requests from the page. The browser has no thread to block, so a request is
// started and its answer handed back later from the page's event loop (the
// one thread, between frames). The rules are the desktop's: the caller's
// time limit and size cap; a redirect is never followed (the browser hides
// its status and target: HttpError::Redirected); a request the browser
// blocks (CORS, mixed content, offline) fails as CouldNotConnect, like a
// server that cannot be reached; file:// reads the page's own file system.
// The browser's own certificate store is used: trustedCaFile does not apply.

#include <functional>
#include <memory>

#include "sdk/net/http_client.h"

namespace zv {

class HttpFetch {
public:
    using Done = std::function<void(HttpResponse)>;

    // Starts the request. done runs exactly once, from the event loop and
    // never inside Start, unless the call is destroyed first.
    static std::shared_ptr<HttpFetch> Start(const HttpRequest& request, Done done);

    // Aborts the transfer; done runs at once with Cancelled if it has not
    // run yet.
    void Cancel();
    bool Finished() const { return !done; }

    // Aborts the transfer without running done (its owner is going away).
    ~HttpFetch();

    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;

    // How many requests are in flight (tests, and the page's idle check).
    static int InFlight();

    struct Arrival;  // the answer while the page writes it in

private:
    HttpFetch(int id, Done done) : id(id), done(std::move(done)) {}
    friend struct HttpFetchAccess;
    void Finish(HttpResponse response);

    int id;
    Done done;
};

}  // namespace zv
