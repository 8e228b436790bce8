#pragma once
// Waiting routines on C++20 coroutines. A routine is a function returning
// Routine that uses co_await on one of the waits below; it is started on a
// component (Component::StartCoroutine), runs its first pass at once, and is
// resumed by the engine after each frame's Update while its component lives
// and its object stays active.
//
//   Routine Blink() {
//       co_await WaitForSeconds{0.5f};
//       co_await NextFrame{};
//       co_await WaitUntil{[&] { return op->isDone(); }};
//   }

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace zv {

struct RoutineWait {
    enum class Kind { None, Frame, Time, Until } kind = Kind::None;
    int64_t frame = 0;        // resume at this frame count or later
    double time = 0;          // resume at this game time or later
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

private:
    Handle handle;
};

using RoutineHandle = uint64_t;

// Resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume once this many seconds of game time have passed.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume in the first frame in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace zv
