#pragma once
// The threads that run task continuations. A few long-lived workers take
// posted work in order; at process exit the queue is drained and the workers
// joined.

#include <functional>

namespace zv {

class WorkerPool {
public:
    static void Post(std::function<void()> work);
    // Blocks until everything posted so far has run (tests).
    static void WaitIdle();
    // Runs what is queued, joins the workers and drops work posted later;
    // the program calls it before it tears the network library down.
    static void Shutdown();
};

}  // namespace zv
