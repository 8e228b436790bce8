#include "sdk/net/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace zv {

namespace {

// libcurl's name since version 7.16 (2006).
constexpr const char* kLibraryName = "libcurl.so.4";

struct Loaded {
    CurlLibrary api;
    std::string error;
    bool ready = false;
};

template <typename Fn>
bool Find(void* handle, const char* name, Fn& fn, std::string& error) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn && error.empty()) error.append(kLibraryName).append(" has no ").append(name);
    return fn != nullptr;
}

void Open(Loaded& l) {
    // Never closed: the process keeps it to the end, as it would a linked library.
    void* h = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        l.error.append("cannot open ").append(kLibraryName).append(": ").append(why ? why : "?");
        return;
    }
    CurlLibrary& a = l.api;
    std::string& e = l.error;
    bool all = Find(h, "curl_global_init", a.globalInit, e) & Find(h, "curl_global_cleanup", a.globalCleanup, e) &
               Find(h, "curl_easy_init", a.easyInit, e) & Find(h, "curl_easy_setopt", a.easySetopt, e) &
               Find(h, "curl_easy_getinfo", a.easyGetinfo, e) & Find(h, "curl_easy_strerror", a.easyStrerror, e) &
               Find(h, "curl_easy_cleanup", a.easyCleanup, e) & Find(h, "curl_multi_init", a.multiInit, e) &
               Find(h, "curl_multi_add_handle", a.multiAddHandle, e) &
               Find(h, "curl_multi_remove_handle", a.multiRemoveHandle, e) &
               Find(h, "curl_multi_perform", a.multiPerform, e) & Find(h, "curl_multi_info_read", a.multiInfoRead, e) &
               Find(h, "curl_multi_poll", a.multiPoll, e) & Find(h, "curl_multi_cleanup", a.multiCleanup, e) &
               Find(h, "curl_slist_append", a.slistAppend, e) & Find(h, "curl_slist_free_all", a.slistFreeAll, e) &
               Find(h, "curl_getdate", a.getdate, e);
    if (!all) return;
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
