/*
 * Defines GL functions under their own names, so that calls in a program linking this are counted
 * before they reach the driver. Each replacement looks up the GL library's function once, records
 * the call through Count and passes the arguments on unchanged. The tallies are shared by all
 * threads under one lock, and a test resets them, runs its frames and then reads the total or the
 * report.
 */
#include "tests/support/gl_query_count.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "engine/render/gl.h"

namespace {

std::mutex lock;
std::map<std::string, long> counts;  // guarded by lock
long total = 0;                      // guarded by lock

// A zero what leaves the bare name as the key, as for glFinish; any other value gives each queried
// enum a line of its own in the report.
void Count(const char* name, GLenum what = 0) {
    std::string key = name;
    if (what) {
        char hex[16];
        std::snprintf(hex, sizeof hex, " 0x%04x", what);
        key += hex;
    }
    std::lock_guard<std::mutex> hold(lock);
    ++counts[key];
    ++total;
}

// The GL library's own entry point of that name.
template <typename F>
F Next(const char* name) {
    // RTLD_NEXT searches the libraries loaded after this object; a default lookup could find the
    // replacement itself, which would then call itself forever.
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        std::fprintf(stderr, "gl_query_count: %s not found in the GL library\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

}  // namespace

namespace zv::testing {

void ResetGlQueries() {
    std::lock_guard<std::mutex> hold(lock);
    counts.clear();
    total = 0;
}

long GlQueryCount() {
    std::lock_guard<std::mutex> hold(lock);
    return total;
}

std::string GlQueryReport() {
    std::lock_guard<std::mutex> hold(lock);
    std::string out;
    for (const auto& [name, n] : counts) out += name + ": " + std::to_string(n) + "\n";
    return out;
}

}  // namespace zv::testing

extern "C" {

void glGetIntegerv(GLenum what, GLint* value) {
    // A function-local static, so the lookup happens at the first call and not again.
    static auto next = Next<void (*)(GLenum, GLint*)>("glGetIntegerv");
    Count("glGetIntegerv", what);
    next(what, value);
}

void glGetBooleanv(GLenum what, GLboolean* value) {
    static auto next = Next<void (*)(GLenum, GLboolean*)>("glGetBooleanv");
    Count("glGetBooleanv", what);
    next(what, value);
}

void glGetFloatv(GLenum what, GLfloat* value) {
    static auto next = Next<void (*)(GLenum, GLfloat*)>("glGetFloatv");
    Count("glGetFloatv", what);
    next(what, value);
}

GLboolean glIsEnabled(GLenum cap) {
    static auto next = Next<GLboolean (*)(GLenum)>("glIsEnabled");
    Count("glIsEnabled", cap);
    return next(cap);
}

GLenum glGetError() {
    static auto next = Next<GLenum (*)()>("glGetError");
    Count("glGetError");
    return next();
}

void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels) {
    static auto next = Next<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels");
    Count("glReadPixels");
    next(x, y, w, h, format, type, pixels);
}

void glFinish() {
    static auto next = Next<void (*)()>("glFinish");
    Count("glFinish");
    next();
}

}  // extern "C"
