#pragma once
// A shared library opened by name when it is first needed rather than linked
// into the program, so that a launch does not load it and what it brings.
// Its calls are looked up one by one; the first thing missing is what the
// error says. Never closed: the process keeps it to the end, as it would a
// linked library.

#include <mutex>
#include <string>
#include <utility>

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

// A library's table of calls (Api), opened once, on first use, from any
// thread. open fills the table and gives "" when it is ready, else why not;
// every later Get gives the same answer.
template <class Api>
class OpenedOnce {
public:
    using Open = std::string (*)(Api& api);
    constexpr explicit OpenedOnce(Open open) : open(open) {}

    // The table, or none with error saying why.
    const Api* Get(std::string& error) {
        std::call_once(opening, [this] {
            problem = open(api);
            ready = problem.empty();
        });
        if (!ready) {
            error = problem;
            return nullptr;
        }
        return &api;
    }
    // For good: close runs on the table if it was opened, and every later
    // Get fails with why. A table never asked for stays unopened.
    void Retire(void (*close)(Api& api), std::string why) {
        std::call_once(opening, [] {});
        if (ready && close) close(api);
        ready = false;
        problem = std::move(why);
    }

private:
    Open open;
    std::once_flag opening;
    Api api;
    std::string problem;  // written once inside `opening`, or by Retire
    bool ready = false;
};

}  // namespace zv
