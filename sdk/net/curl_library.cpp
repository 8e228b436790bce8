/*
 * Opens libcurl at run time, fills the table of its functions and runs its global set-up, all
 * inside Open, which gives back an empty string on success and the reason otherwise. Get and
 * CleanUp go through one shared OpenedOnce object, so callers share a single table, and the
 * tear-down acts on the same table the set-up filled.
 */
#include "sdk/net/curl_library.h"

#include "engine/base/runtime_library.h"

namespace zv {

namespace {

// libcurl's name since version 7.16 (2006).
constexpr const char* kLibraryName = "libcurl.so.4";

std::string Open(CurlLibrary& a) {
    RuntimeLibrary lib(kLibraryName);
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
    // Looked at once after the lookups and before the first call through the table, because a
    // pointer that was not found must not be called.
    if (!lib.ok()) return lib.error();
    if (CURLcode code = a.globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        return std::string("libcurl could not set itself up (code ") + std::to_string(int(code)) + ")";
    }
    return {};
}

OpenedOnce<CurlLibrary> curlLibrary(Open);

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) { return curlLibrary.Get(error); }

void CurlLibrary::CleanUp() {
    // One never asked for stays unopened; no request is sent after this.
    curlLibrary.Retire([](CurlLibrary& a) { a.globalCleanup(); }, "the network library has been shut down");
}

}  // namespace zv
