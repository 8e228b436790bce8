#pragma once
// Makes the stored settings durable against a power cut away from the
// game's frames. A commit already survives a killed process the moment it is
// made (it is in the system's file cache); the disk sync that makes it
// survive a power cut can take tens of milliseconds on a phone's flash, so
// it runs on a thread of its own, and a frame never waits for it. A platform
// without threads runs the asked-for rounds at the end of the frame instead.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace zv {

class SettingsSync {
public:
    // round makes every commit made before it started durable.
    SettingsSync(std::function<void()> round, bool threaded);
    ~SettingsSync();  // runs the rounds asked for, then stops
    SettingsSync(const SettingsSync&) = delete;
    SettingsSync& operator=(const SettingsSync&) = delete;

    // Asks for a round after every commit made so far; returns its ticket.
    uint64_t Request();
    bool Done(uint64_t ticket) const;
    // Waits for the ticket's round (without threads: runs it now).
    void Wait(uint64_t ticket);
    // Without threads: runs the round asked for, if any (at frame end).
    void RunPending();
    // Runs what was asked and stops; later requests run at once on the caller.
    void Stop();

private:
    void Loop();
    void RunRound(std::unique_lock<std::mutex>& lock);

    std::function<void()> round;
    bool threaded;
    mutable std::mutex mutex;
    std::condition_variable changed;
    uint64_t requested = 0;
    uint64_t done = 0;
    bool stopping = false;
    bool running = false;
    std::thread worker;
};

}  // namespace zv
