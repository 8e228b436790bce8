#include "sdk/net/curl_library.h"

#include <mutex>

#include "engine/base/runtime_library.h"

namespace zv {

namespace {

// libcurl's name since version 7.16 (2006).
constexpr const char* kLibraryName = "libcurl.so.4";

struct Loaded {
    CurlLibrary api;
    std::string error;
    bool ready = false;
};

void Open(Loaded& l) {
    RuntimeLibrary lib(kLibraryName);
    CurlLibrary& a = l.api;
    lib.Find("curl_global_init", a.globalInit);
    lib.Find("curl_global_cleanup", a.globalCleanup);
    lib.Find("curl_easy_init", a.easyInit);
    lib.Find("curl_easy_setopt", a.easySetopt);
    lib.Find("curl_easy_getinfo", a.easyGetinfo);
    lib.Find("curl_easy_strerror", a.easyStrerror);
    lib.Find("curl_easy_cleanup", a.easyCleanup);
    lib.Find("curl_multi_init", a.multiInit);
    lib.Find("curl_multi_add_handle", a.multiAddHandle);
    lib.Find("curl_multi_remove_handle", a.multiRemoveHandle);
    lib.Find("curl_multi_perform", a.multiPerform);
    lib.Find("curl_multi_info_read", a.multiInfoRead);
    lib.Find("curl_multi_poll", a.multiPoll);
    lib.Find("curl_multi_cleanup", a.multiCleanup);
    lib.Find("curl_slist_append", a.slistAppend);
    lib.Find("curl_slist_free_all", a.slistFreeAll);
    lib.Find("curl_getdate", a.getdate);
    l.error = lib.error();
    if (!lib.ok()) return;
    if (CURLcode code = a.globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        l.error = std::string("libcurl could not set itself up (code ") + std::to_string(int(code)) + ")";
        return;
    }
    l.ready = true;
}

std::once_flag opening;
Loaded loaded;  // written once, inside `opening`

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    std::call_once(opening, [] { Open(loaded); });
    if (!loaded.ready) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

void CurlLibrary::CleanUp() {
    // One never asked for stays unopened; no request is sent after this.
    std::call_once(opening, [] {});
    if (loaded.ready) loaded.api.globalCleanup();
    loaded.ready = false;
    loaded.error = "the network library has been shut down";
}

}  // namespace zv
