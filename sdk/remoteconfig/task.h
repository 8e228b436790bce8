#pragma once
// A task: the eventual outcome of asynchronous work (completed with a value,
// faulted with a message, or cancelled). Continuations attached with
// ContinueWith run on the worker pool, never on the thread that finished the
// task, and each returns a task of its own.

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "sdk/remoteconfig/worker_pool.h"

namespace zv {

// The value of a task that has none.
struct Unit {};

enum class TaskState { Running, Completed, Faulted, Cancelled };

template <class T>
class TaskSource;

namespace detail {

template <class T>
struct TaskShared {
    mutable std::mutex mutex;
    mutable std::condition_variable finished;
    TaskState state = TaskState::Running;
    std::optional<T> value;
    std::string error;
    std::vector<std::function<void()>> continuations;
};

}  // namespace detail

template <class T>
class Task {
public:
    Task() = default;

    bool Valid() const { return shared != nullptr; }
    TaskState State() const {
        std::lock_guard lock(shared->mutex);
        return shared->state;
    }
    // Finished, whatever the outcome.
    bool IsCompleted() const { return State() != TaskState::Running; }
    bool IsCompletedSuccessfully() const { return State() == TaskState::Completed; }
    bool IsFaulted() const { return State() == TaskState::Faulted; }
    bool IsCanceled() const { return State() == TaskState::Cancelled; }

    // The value of a completed task; a default value otherwise.
    T Result() const {
        std::lock_guard lock(shared->mutex);
        return shared->value ? *shared->value : T{};
    }
    // Why the task faulted or was cancelled; empty otherwise.
    std::string Error() const {
        std::lock_guard lock(shared->mutex);
        return shared->error;
    }

    void Wait() const {
        std::unique_lock lock(shared->mutex);
        shared->finished.wait(lock, [&] { return shared->state != TaskState::Running; });
    }
    // True when the task finished within the time.
    bool WaitFor(std::chrono::milliseconds time) const {
        std::unique_lock lock(shared->mutex);
        return shared->finished.wait_for(lock, time, [&] { return shared->state != TaskState::Running; });
    }

    // Runs f(task) on the worker pool once this task has finished. The
    // returned task completes with f's result, or faults if f throws.
    template <class F>
    auto ContinueWith(F f) const {
        using Raw = std::invoke_result_t<F, Task<T>>;
        using R = std::conditional_t<std::is_void_v<Raw>, Unit, Raw>;
        TaskSource<R> next;
        Task<T> self = *this;
        AddContinuation([self, next, f = std::move(f)]() mutable {
            try {
                if constexpr (std::is_void_v<Raw>) {
                    f(self);
                    next.SetResult(Unit{});
                } else {
                    next.SetResult(f(self));
                }
            } catch (const std::exception& e) {
                next.SetError(e.what());
            } catch (...) {
                next.SetError("unknown exception in continuation");
            }
        });
        return next.GetTask();
    }

    friend bool operator==(const Task& a, const Task& b) { return a.shared == b.shared; }

    // A task that has already finished.
    static Task FromResult(T value) {
        TaskSource<T> source;
        source.SetResult(std::move(value));
        return source.GetTask();
    }
    static Task FromError(std::string error) {
        TaskSource<T> source;
        source.SetError(std::move(error));
        return source.GetTask();
    }

private:
    friend class TaskSource<T>;
    explicit Task(std::shared_ptr<detail::TaskShared<T>> shared) : shared(std::move(shared)) {}

    void AddContinuation(std::function<void()> work) const {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->state == TaskState::Running) {
                shared->continuations.push_back(std::move(work));
                return;
            }
        }
        WorkerPool::Post(std::move(work));
    }

    std::shared_ptr<detail::TaskShared<T>> shared;
};

// The producing side of a task. The first Set* call wins; later ones are
// ignored and return false.
template <class T>
class TaskSource {
public:
    TaskSource() : shared(std::make_shared<detail::TaskShared<T>>()) {}

    Task<T> GetTask() const { return Task<T>(shared); }

    bool SetResult(T value) {
        return Finish(TaskState::Completed, [&] { shared->value = std::move(value); });
    }
    bool SetError(std::string error) {
        return Finish(TaskState::Faulted, [&] { shared->error = std::move(error); });
    }
    bool SetCanceled(std::string why = "cancelled") {
        return Finish(TaskState::Cancelled, [&] { shared->error = std::move(why); });
    }

private:
    template <class Fill>
    bool Finish(TaskState state, Fill fill) {
        std::vector<std::function<void()>> continuations;
        {
            std::lock_guard lock(shared->mutex);
            if (shared->state != TaskState::Running) return false;
            fill();
            shared->state = state;
            continuations.swap(shared->continuations);
        }
        shared->finished.notify_all();
        for (auto& work : continuations) WorkerPool::Post(std::move(work));
        return true;
    }

    std::shared_ptr<detail::TaskShared<T>> shared;
};

}  // namespace zv
