#pragma once
// A process-wide instance, made on first use and replaceable, safe from any
// thread. The one replaced is destroyed outside the lock, since tearing it
// down may join threads that ask for the instance themselves.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace zv {

template <class T>
class SharedInstance {
public:
    explicit SharedInstance(std::function<std::shared_ptr<T>()> make) : make(std::move(make)) {}

    std::shared_ptr<T> Get() {
        std::lock_guard lock(mutex);
        if (!instance) instance = make();
        return instance;
    }

    // Holders of the old instance keep it until they let go.
    void Set(std::shared_ptr<T> next) {
        std::shared_ptr<T> old;
        {
            std::lock_guard lock(mutex);
            old = std::exchange(instance, std::move(next));
        }
    }

private:
    std::mutex mutex;
    std::shared_ptr<T> instance;
    std::function<std::shared_ptr<T>()> make;
};

}  // namespace zv
