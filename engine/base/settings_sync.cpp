/*
 * Turns durability requests into rising ticket numbers, and one round settles all the tickets
 * issued before it began. Callers and the worker share the counters under one mutex, and one
 * condition variable signals both new work and finished rounds; the mutex is released while the
 * round itself runs.
 */
#include "engine/base/settings_sync.h"

#include <utility>

namespace zv {

SettingsSync::SettingsSync(std::function<void()> round, bool threaded) : round(std::move(round)), threaded(threaded) {}

SettingsSync::~SettingsSync() { Stop(); }

uint64_t SettingsSync::Request() {
    std::unique_lock lock(mutex);
    const uint64_t ticket = ++requested;
    if (stopping) {
        RunRound(lock);
    } else if (threaded) {
        // The thread starts with the first request: a store only read never has one.
        if (!worker.joinable()) worker = std::thread([this] { Loop(); });
        changed.notify_all();
    }
    return ticket;
}

bool SettingsSync::Done(uint64_t ticket) const {
    std::lock_guard lock(mutex);
    return done >= ticket;
}

void SettingsSync::Wait(uint64_t ticket) {
    std::unique_lock lock(mutex);
    if (!threaded || !worker.joinable()) {
        while (done < ticket && requested >= ticket) RunRound(lock);
        return;
    }
    changed.wait(lock, [&] { return done >= ticket; });
}

void SettingsSync::RunPending() {
    std::unique_lock lock(mutex);
    if (!threaded && done < requested) RunRound(lock);
}

void SettingsSync::Stop() {
    std::unique_lock lock(mutex);
    stopping = true;
    changed.notify_all();
    if (worker.joinable()) {
        // Unlocked for the join, since the worker needs the mutex to finish.
        lock.unlock();
        worker.join();
        lock.lock();
    }
    while (done < requested) RunRound(lock);
}

// One round covers every request made before it began.
void SettingsSync::RunRound(std::unique_lock<std::mutex>& lock) {
    while (running) changed.wait(lock);
    // Read before unlocking: if 5 requests exist when the round starts and a 6th arrives during
    // it, done becomes 5 and another round follows.
    const uint64_t covers = requested;
    if (done >= covers) return;
    running = true;
    lock.unlock();
    round();
    lock.lock();
    running = false;
    if (covers > done) done = covers;
    changed.notify_all();
}

void SettingsSync::Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return stopping || done < requested; });
        // Pending work is tested before stopping, so a stop still drains the requests.
        if (done < requested) {
            RunRound(lock);
        } else if (stopping) {
            return;
        }
    }
}

}  // namespace zv
