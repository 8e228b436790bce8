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
//       co_await WaitUntil{[op] { return op->isDone(); }};
//   }

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace zv {

struct RoutineWait {
    enum class Kind { None, Frame, Time, Until } kind = Kind::None;
    int64_t frame = 0;  // resume at this frame count or later
    double time = 0;    // resume at this game time or later
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from the block pool: a routine started in play (a
        // pickup's delay, say) allocates nothing once one of its size has run.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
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
//
// g++ 12 destroys the temporaries of a co_await expression twice when a
// routine is destroyed while it waits there. This awaiter is trivially
// destructible (the condition lives on the heap until the routine takes
// it), so `co_await WaitUntil{[p] { ... }}` is safe while the lambda's
// captures are plain values or pointers. A condition that captures what
// owns memory (a string, a shared_ptr) must be declared first:
//   WaitUntil loaded{[op] { return op->isDone(); }};
//   co_await loaded;
struct WaitUntil {
    template <class F>
    WaitUntil(F condition) : pending(new std::function<bool()>(std::move(condition))) {}
    WaitUntil(const WaitUntil&) = delete;
    WaitUntil& operator=(const WaitUntil&) = delete;
    bool await_ready() const;
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept;

private:
    std::function<bool()>* pending;  // handed to the routine at the wait, or freed on resume
};

}  // namespace zv
