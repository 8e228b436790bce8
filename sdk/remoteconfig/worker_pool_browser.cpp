// The browser build's pool: the page has one thread, so posted work runs from
// its event loop soon after it is posted, in order, never inside Post.

#include <emscripten.h>

#include <deque>

#include "sdk/remoteconfig/worker_pool.h"

namespace zv {

namespace {

std::deque<std::function<void()>>& PoolQueue() {
    static auto* queue = new std::deque<std::function<void()>>;
    return *queue;
}
bool drainScheduled = false;
bool poolShutDown = false;

void DrainPool(void*) {
    drainScheduled = false;
    while (!PoolQueue().empty()) {
        auto work = std::move(PoolQueue().front());
        PoolQueue().pop_front();
        work();
    }
}

}  // namespace

void WorkerPool::Post(std::function<void()> work) {
    if (poolShutDown) return;
    PoolQueue().push_back(std::move(work));
    if (drainScheduled) return;
    drainScheduled = true;
    emscripten_async_call(DrainPool, nullptr, 0);
}

void WorkerPool::WaitIdle() { DrainPool(nullptr); }

void WorkerPool::Shutdown() {
    DrainPool(nullptr);
    poolShutDown = true;
}

}  // namespace zv
