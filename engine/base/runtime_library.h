#pragma once
// A shared library opened by name when it is first needed rather than linked
// into the program, so that a launch does not load it and what it brings.
// Its calls are looked up one by one; the first thing missing is what the
// error says. Never closed: the process keeps it to the end, as it would a
// linked library.

#include <string>

namespace zv {

class RuntimeLibrary {
public:
    explicit RuntimeLibrary(const char* name);

    // Points fn at the library's call of that name (nullptr when missing).
    template <typename Fn>
    void Find(const char* symbol, Fn& fn) {
        fn = reinterpret_cast<Fn>(Symbol(symbol));
    }
    // Whether it opened and had every call looked up so far.
    bool ok() const { return problem.empty(); }
    const std::string& error() const { return problem; }

private:
    void* Symbol(const char* symbol);

    std::string name;
    void* handle = nullptr;
    std::string problem;
};

}  // namespace zv
