/*
 * Checks how a settled task passes its outcome to continuations. A TaskSource settles the task it
 * hands out, or a ready-made task is used, and ContinueWith returns a second task that carries the
 * continuation's return value or its exception text. The tests wait on that second task, for at
 * most five seconds, before they read what the continuation left behind.
 */
#include "sdk/remoteconfig/task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace zv {
namespace {

using namespace std::chrono_literals;

TEST(Task, ContinuationRunsOnAWorkerWithTheFinishedTask) {
    TaskSource<int> source;
    std::thread::id continuationThread;
    auto next = source.GetTask().ContinueWith([&](Task<int> t) {
        // Written on the worker and read by the test, so the read at the end must come after
        // WaitFor(5s) has succeeded.
        continuationThread = std::this_thread::get_id();
        return t.Result() * 2;
    });
    EXPECT_FALSE(next.IsCompleted());
    source.SetResult(21);
    ASSERT_TRUE(next.WaitFor(5s));
    EXPECT_TRUE(next.IsCompletedSuccessfully());
    EXPECT_EQ(next.Result(), 42);
    EXPECT_NE(continuationThread, std::this_thread::get_id());
}

TEST(Task, ContinuationAttachedAfterTheEndStillRuns) {
    auto done = Task<int>::FromError("broken");
    auto next = done.ContinueWith([](Task<int> t) { return t.IsFaulted() && t.Error() == "broken"; });
    ASSERT_TRUE(next.WaitFor(5s));
    EXPECT_TRUE(next.Result());
}

TEST(Task, ThrowingContinuationFaultsItsOwnTask) {
    auto next =
        Task<Unit>::FromResult({}).ContinueWith([](Task<Unit>) -> void { throw std::runtime_error("bad step"); });
    ASSERT_TRUE(next.WaitFor(5s));
    EXPECT_TRUE(next.IsFaulted());
    EXPECT_EQ(next.Error(), "bad step");
}

TEST(Task, FirstOutcomeWins) {
    TaskSource<int> source;
    EXPECT_TRUE(source.SetCanceled());
    EXPECT_FALSE(source.SetResult(1));
    EXPECT_FALSE(source.SetError("late"));
    EXPECT_TRUE(source.GetTask().IsCanceled());
    // Reading a canceled task gives the default int, 0, not the refused 1.
    EXPECT_EQ(source.GetTask().Result(), 0);
}

TEST(Task, EveryContinuationRunsOnce) {
    TaskSource<Unit> source;
    std::atomic<int> runs{0};
    std::vector<Task<Unit>> next;
    for (int i = 0; i < 20; ++i) {
        next.push_back(source.GetTask().ContinueWith([&](Task<Unit>) { ++runs; }));
    }
    source.SetResult({});
    for (auto& t : next) ASSERT_TRUE(t.WaitFor(5s));
    EXPECT_EQ(runs.load(), 20);
}

}  // namespace
}  // namespace zv
