/*
 * Supplies the waits and frame ownership of the engine's coroutines. Each wait writes into the
 * routine's promise what it waits for and the earliest frame to resume in, for the scheduler to
 * read. A Routine destroys its coroutine frame unless Release has handed it over.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/base/block_pool.h"
#include "engine/base/log.h"
#include "engine/base/time.h"

namespace zv {

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends; the game goes on.
    try {
        // Rethrows the exception in flight, since its type can only be told apart by catching it
        // again.
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("Routine stopped by an exception");
    }
}

void* Routine::promise_type::operator new(std::size_t size) { return block_pool::Take(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { block_pool::Give(frame, size); }

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = RoutineWait::Kind::Frame;
    w.frame = Time::frameCount() + 1;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = RoutineWait::Kind::Time;
    w.time = Time::timeAsDouble() + double(seconds);
    // Never in the same frame, even for a zero wait.
    w.frame = Time::frameCount() + 1;
}

// An empty condition counts as met, because calling an empty std::function would throw.
bool WaitUntil::await_ready() const { return pending && (!*pending || (*pending)()); }

void WaitUntil::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = RoutineWait::Kind::Until;
    // The condition moves into the promise and its heap holder is freed here; the pointer is then
    // cleared so that the delete in await_resume does nothing.
    w.until = std::move(*pending);
    delete pending;
    const_cast<WaitUntil*>(this)->pending = nullptr;
    w.frame = Time::frameCount() + 1;
}

void WaitUntil::await_resume() const noexcept {
    // Ready at once: the routine never took the condition.
    delete pending;
    const_cast<WaitUntil*>(this)->pending = nullptr;
}

}  // namespace zv
