#pragma once
// Work handed to a background thread whose outcome the game will see: a
// configuration fetch, a session ping, an upload. Whoever starts it holds a
// token until the outcome has been delivered (flags set, log lines written).
// A headless run, whose frames take no real time, waits for work in flight
// before it advances game time, so that the game sees each outcome at a point
// of game time that does not depend on the machine's speed.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace zv {

class BackgroundWork {
public:
    // Held while the work is in flight; ends it when destroyed.
    class Token {
    public:
        Token() = default;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token() {
            if (live) End();
        }

    private:
        friend class BackgroundWork;
        explicit Token(bool live) : live(live) {}
        bool live = false;
    };

    // Shared, so that the continuations of one piece of work can all hold it.
    static std::shared_ptr<Token> Begin() {
        {
            std::lock_guard lock(Mutex());
            ++InFlightCount();
        }
        return std::shared_ptr<Token>(new Token(true));
    }

    static int InFlight() {
        std::lock_guard lock(Mutex());
        return InFlightCount();
    }

    // Until nothing is in flight or the time is up; true when nothing is.
    static bool WaitIdle(std::chrono::nanoseconds limit) {
        std::unique_lock lock(Mutex());
        return Idle().wait_for(lock, limit, [] { return InFlightCount() == 0; });
    }

private:
    static void End() {
        std::lock_guard lock(Mutex());
        if (--InFlightCount() == 0) Idle().notify_all();
    }
    // Never destroyed: a worker may still end its token while the process
    // runs its exit handlers, after this header's statics would be gone.
    static std::mutex& Mutex() {
        static auto* m = new std::mutex;
        return *m;
    }
    static std::condition_variable& Idle() {
        static auto* cv = new std::condition_variable;
        return *cv;
    }
    static int& InFlightCount() {
        static int n = 0;
        return n;
    }
};

}  // namespace zv
