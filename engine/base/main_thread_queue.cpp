/*
 * Passes work between threads through one mutex-guarded vector, which Post fills and Drain
 * empties.
 */
#include "engine/base/main_thread_queue.h"

namespace zv {

namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queued;
}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(queueMutex);
    queued.push_back(std::move(work));
}

int MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        // Swapped out so that the work runs unlocked and may itself call Post without a deadlock.
        batch.swap(queued);
    }
    for (auto& work : batch) work();
    return int(batch.size());
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(queueMutex);
    queued.clear();
}

}  // namespace zv
