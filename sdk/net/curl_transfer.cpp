// The desktop's transfers: libcurl, blocking on the calling thread.

#include "sdk/net/curl_library.h"
#include "sdk/net/http_client.h"
#include "sdk/net/http_internal.h"

namespace zv {

using http_internal::Lower;
using http_internal::Scheme;
using http_internal::SchemeOf;
using http_internal::Trim;

NetworkLibrary::NetworkLibrary() = default;
// Constructing the object opens nothing, the first request does that; its end shuts libcurl down,
// so it has to outlast the threads that send.
NetworkLibrary::~NetworkLibrary() { CurlLibrary::CleanUp(); }

namespace {

// What the callbacks of one transfer share; libcurl hands its address back to them as the user
// pointer. It lives on SendOnce's stack, which is long enough because Perform returns only once
// the transfer is over.
struct Transfer {
    const HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    // Set by OnBody: libcurl itself reports just a write error when a callback refuses data, so
    // Classify needs this to tell TooLarge apart.
    bool tooLarge = false;
};

// Adds a piece of the body unless the total would pass the cap: with a cap of 1000 and 900 bytes
// held, a piece of 100 fits and one of 101 ends the transfer. This counts what really arrives, so
// it also covers answers whose size is not declared beforehand.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (t->response->body.size() + bytes > t->request->maxResponseBytes) {
        t->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    t->response->body.append(data, bytes);
    return bytes;
}

// Gets one complete header line per call, line break included. Names are stored in lower case,
// which HttpResponse::Header relies on; the blank line that closes the headers has no colon and
// adds nothing.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    std::string line(data, bytes);
    // A new status line starts the headers of a new response (after a redirect).
    if (line.rfind("HTTP/", 0) == 0) {
        t->response->headers.clear();
        return bytes;
    }
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
        t->response->headers.emplace_back(Lower(Trim(line.substr(0, colon))), Trim(line.substr(colon + 1)));
    }
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    const auto* cancel = t->request->cancel;
    // A result other than 0 makes libcurl end with CURLE_ABORTED_BY_CALLBACK, the same code
    // Perform uses when it sees the flag itself, so both ways end as Cancelled.
    return cancel && cancel->load() ? 1 : 0;
}

HttpError Classify(CURLcode code, bool tooLarge) {
    // Comes before the code, which is a write error in this case and would otherwise end up as
    // Transport.
    if (tooLarge) return HttpError::TooLarge;
    switch (code) {
        case CURLE_OK:
            return HttpError::None;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpError::InvalidUrl;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_FILE_COULDNT_READ_FILE:
        case CURLE_REMOTE_FILE_NOT_FOUND:
            return HttpError::CouldNotConnect;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::Timeout;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpError::TooLarge;
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpError::Cancelled;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            return HttpError::Tls;
        default:
            return HttpError::Transport;
    }
}

// Prepares the handle for one hop. libcurl copies the URL but keeps plain pointers to the
// transfer, the error buffer and the POST body, so these must stay in place until Perform has
// returned.
void Configure(const CurlLibrary& lib, CURL* curl, const HttpRequest& request, Scheme scheme, Transfer& transfer,
               char* errorBuffer) {
    lib.easySetopt(curl, CURLOPT_URL, request.url.c_str());
    lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and worker threads do not mix
    lib.easySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Holds libcurl to the kind of scheme SchemeOf found in this URL.
    lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, scheme == Scheme::File ? "file" : "http,https");
    lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    lib.easySetopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    // The first option checks the certificate chain, the second, at 2, that the certificate names
    // the host; a valid certificate of another host passes the first alone.
    lib.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.trustedCaFile.empty()) lib.easySetopt(curl, CURLOPT_CAINFO, request.trustedCaFile.c_str());
    lib.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxResponseBytes));
    // Redirects are followed by HttpSend, one checked hop at a time.
    lib.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    lib.easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    lib.easySetopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    lib.easySetopt(curl, CURLOPT_HEADERDATA, &transfer);
    lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    lib.easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Without this libcurl does not call OnProgress.
    lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (request.method == "POST") {
        lib.easySetopt(curl, CURLOPT_POST, 1L);
        lib.easySetopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        // The size is given apart from the data, so that a body containing zero bytes is sent
        // whole.
        lib.easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
}

// Runs the transfer, looking at the cancel flag at least every 50 ms (the
// progress callback alone may wait a second while a server is silent).
CURLcode Perform(const CurlLibrary& lib, CURL* curl, const std::atomic<bool>* cancel) {
    CURLM* multi = lib.multiInit();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    lib.multiAddHandle(multi, curl);
    CURLcode code = CURLE_OK;
    for (bool done = false; !done;) {
        int running = 0;
        if (lib.multiPerform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* message = lib.multiInfoRead(multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                // Copied out at once, because the message is no longer valid after the handle has
                // left the multi handle.
                code = message->data.result;
                done = true;
            }
        }
        if (done) break;
        // Looked at after the results, so a transfer that has just finished keeps its own outcome
        // even if the flag was set meanwhile.
        if (cancel && cancel->load()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Returns early when a socket has something to do, so the 50 ms limit does not slow down a
        // busy transfer.
        lib.multiPoll(multi, nullptr, 0, 50, nullptr);
    }
    // The transfer handle must be taken out before the multi handle is cleaned up; it stays open,
    // since SendOnce still reads the status from it.
    lib.multiRemoveHandle(multi, curl);
    lib.multiCleanup(multi);
    return code;
}

// Makes a single request and follows nothing: the target of a redirect goes into redirectTo, which
// is left untouched otherwise. A bad scheme or method is refused before libcurl is opened.
HttpResponse SendOnce(const HttpRequest& request, std::string& redirectTo) {
    HttpResponse response;
    Scheme scheme = SchemeOf(request.url);
    if (scheme == Scheme::Unsupported) {
        response.error = HttpError::InvalidUrl;
        response.errorText = "unsupported URL '" + request.url + "' (http, https or file only)";
        return response;
    }
    if (request.method != "GET" && request.method != "POST") {
        response.error = HttpError::InvalidUrl;
        response.errorText = "unsupported method '" + request.method + "'";
        return response;
    }
    std::string unavailable;
    const CurlLibrary* api = CurlLibrary::Get(unavailable);
    if (!api) {
        response.error = HttpError::Transport;
        response.errorText = "no network: " + unavailable;
        return response;
    }
    const CurlLibrary& lib = *api;
    CURL* curl = lib.easyInit();
    if (!curl) {
        response.error = HttpError::Transport;
        response.errorText = "could not create a transfer";
        return response;
    }
    Transfer transfer{&request, &response};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Configure(lib, curl, request, scheme, transfer, errorBuffer);

    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : request.headers) {
        // libcurl copies the string, so the temporary may go, but the list itself is used during
        // the transfer and is freed after it.
        headerList = lib.slistAppend(headerList, (name + ": " + value).c_str());
    }
    if (headerList) lib.easySetopt(curl, CURLOPT_HTTPHEADER, headerList);

    CURLcode code = Perform(lib, curl, request.cancel);
    long status = 0;
    lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    char* location = nullptr;
    if (code == CURLE_OK && status >= 300 && status < 400 &&
        lib.easyGetinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
        // libcurl has already made this URL absolute. The text belongs to the handle, so it is
        // copied before easyCleanup. A 3xx without a Location, such as 304, leaves redirectTo
        // empty.
        redirectTo = location;
    }
    response.error = Classify(code, transfer.tooLarge);
    if (response.error == HttpError::TooLarge) {
        response.errorText = "response larger than " + std::to_string(request.maxResponseBytes) + " bytes";
        // A partly received body is not handed on with an error.
        response.body.clear();
    } else if (response.error != HttpError::None) {
        // The buffer holds the more exact text; it can be empty, for instance when Perform itself
        // ended the transfer on a cancel.
        response.errorText = errorBuffer[0] ? errorBuffer : lib.easyStrerror(code);
        response.body.clear();
    } else if (scheme == Scheme::File) {
        response.status = 200;  // a file that was read counts as found
    }
    lib.slistFreeAll(headerList);
    lib.easyCleanup(curl);
    return response;
}

}  // namespace

// Sends the request hop by hop on its own copy. With maxRedirects 2, the redirects met at counts 0
// and 1 may be followed and the one at count 2 is "too many", so at most three requests go out.
HttpResponse HttpSend(const HttpRequest& request) {
    HttpRequest hop = request;
    for (int redirects = 0;; ++redirects) {
        std::string redirectTo;
        HttpResponse response = SendOnce(hop, redirectTo);
        // A caller that follows none reads the 3xx answer itself.
        if (redirectTo.empty() || request.maxRedirects == 0) return response;
        std::string why =
            redirects < request.maxRedirects ? WhyNotFollowRedirect(hop.url, redirectTo) : "too many redirects";
        if (!why.empty()) {
            // error stays None and the 3xx status is kept; the reason is in errorText alone, which
            // Describe shows in brackets after the status.
            response.errorText = "redirect to " + UrlForLog(redirectTo) + " not followed: " + why;
            return response;
        }
        // 303, and 301/302 after a POST, turn into a GET as browsers do.
        if (response.status == 303 || (hop.method == "POST" && response.status < 303)) {
            hop.method = "GET";
            hop.body.clear();
        }
        hop.url = redirectTo;
    }
}

namespace http_internal {

std::optional<std::time_t> ParseHttpDate(const std::string& text) {
    std::string unavailable;
    const CurlLibrary* lib = CurlLibrary::Get(unavailable);
    if (!lib) return std::nullopt;
    time_t when = lib->getdate(text.c_str(), nullptr);
    // curl_getdate gives -1 for text it cannot read; dates before 1970 are turned away with it.
    if (when < 0) return std::nullopt;
    return when;
}

}  // namespace http_internal

}  // namespace zv
