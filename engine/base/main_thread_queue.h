#pragma once
// Work posted from any thread and run on the main thread, one item at a
// time, when the engine drains the queue at the start of each frame.

#include <functional>
#include <mutex>
#include <vector>

namespace zv {

class MainThreadQueue {
public:
    static void Post(std::function<void()> work);
    // Runs everything posted so far, in order; work posted while draining
    // waits for the next call. Returns how many items ran.
    static int Drain();
    static void Clear();
};

}  // namespace zv
