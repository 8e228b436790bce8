#include "sdk/remoteconfig/worker_pool.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zv {

namespace {

// Enough that a continuation waiting on another task cannot starve the pool.
constexpr int kWorkers = 4;

// Whether the pool exists. Trivially destructible, so still readable while
// other statics are torn down at exit: work posted after the pool has gone
// (a client cancelling its fetch in its destructor) is dropped.
enum PoolState { kNotYet, kAlive, kGone };
std::atomic<int> poolState{kNotYet};

class Pool {
public:
    Pool() {
        poolState = kAlive;
        for (int i = 0; i < kWorkers; ++i) threads.emplace_back([this] { Run(); });
    }
    ~Pool() { Stop(); }

    void Stop() {
        poolState = kGone;
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (auto& t : threads) {
            if (t.joinable()) t.join();
        }
    }

    void Post(std::function<void()> work) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(work));
        }
        wake.notify_one();
    }

    void WaitIdle() {
        std::unique_lock lock(mutex);
        idle.wait(lock, [&] { return queue.empty() && busy == 0; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !queue.empty(); });
            if (queue.empty()) return;  // stopping, and everything has run
            auto work = std::move(queue.front());
            queue.pop_front();
            ++busy;
            lock.unlock();
            work();
            work = nullptr;  // release captures before reporting idle
            lock.lock();
            --busy;
            if (queue.empty() && busy == 0) idle.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> queue;
    int busy = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

Pool& Instance() {
    static Pool pool;
    return pool;
}

}  // namespace

void WorkerPool::Post(std::function<void()> work) {
    if (poolState == kGone) return;
    Instance().Post(std::move(work));
}

void WorkerPool::Shutdown() {
    if (poolState != kAlive) return;
    Instance().Stop();
}

void WorkerPool::WaitIdle() {
    if (poolState == kGone) return;
    Instance().WaitIdle();
}

}  // namespace zv
