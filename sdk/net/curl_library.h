#pragma once
// libcurl, opened by the first request rather than when the program starts:
// with the TLS, Kerberos, LDAP and SSH libraries it brings it is about a
// third of the libraries a launch would load, and no request waits on the
// first frame. Its headers give the types and constants; the calls go
// through this table.

#include <curl/curl.h>

#include <ctime>
#include <string>

namespace zv {

struct CurlLibrary {
    CURLcode (*globalInit)(long flags) = nullptr;
    void (*globalCleanup)() = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd[], unsigned int, int, int*) = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    time_t (*getdate)(const char*, const time_t*) = nullptr;

    // Opened and set up (curl_global_init) once, by whichever thread asks
    // first; nullptr when it cannot be, and `error` says why.
    static const CurlLibrary* Get(std::string& error);
    // Tears down libcurl's set-up if it was made; every thread that sends
    // requests must have ended.
    static void CleanUp();
};

}  // namespace zv
