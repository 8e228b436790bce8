// Process-wide instances: made once on first use and shared by every
// thread, replaced with the old one torn down outside the lock (its
// teardown may ask for the instance again); the scene's manager component
// is found on first use and found anew once it is gone.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "engine/base/shared_instance.h"
#include "engine/core/component_instance.h"
#include "engine/core/engine.h"

namespace zv::test {

struct Client {
    std::function<void()> onDestroy;
    ~Client() {
        if (onDestroy) onDestroy();
    }
};

TEST(SharedInstanceTest, MadeOnceForEveryThreadAndReplacedOutsideTheLock) {
    std::atomic<int> made{0};
    SharedInstance<Client> shared([&] {
        ++made;
        return std::make_shared<Client>();
    });
    std::vector<std::shared_ptr<Client>> got(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i) threads.emplace_back([&, i] { got[i] = shared.Get(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(made, 1);
    for (auto& p : got) EXPECT_EQ(p, got[0]);

    // The old client, once its last holder lets go, waits for a worker that
    // asks for the instance; under the lock that would never end.
    std::future<std::shared_ptr<Client>> workerGot;
    bool workerDone = false;
    shared.Get()->onDestroy = [&] {
        workerGot = std::async(std::launch::async, [&] { return shared.Get(); });
        workerDone = workerGot.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    };
    got.clear();
    auto next = std::make_shared<Client>();
    shared.Set(next);
    EXPECT_TRUE(workerDone);
    EXPECT_EQ(workerGot.get(), next);
    EXPECT_EQ(shared.Get(), next);
    EXPECT_EQ(made, 1);
}

class Manager : public Component {};

TEST(ComponentInstanceTest, TheManagerIsFoundAndFoundAgainOnceReplaced) {
    ComponentInstance<Manager> instance;
    EXPECT_EQ(instance.Get(), nullptr);  // no engine yet
    Engine engine;
    EXPECT_EQ(instance.Get(), nullptr);
    Manager* first = engine.CreateObject("First")->AddComponent<Manager>();
    EXPECT_EQ(instance.Get(), first);
    Manager* second = engine.CreateObject("Second")->AddComponent<Manager>();
    EXPECT_EQ(instance.Get(), first);  // kept while it lives
    engine.DestroyImmediate(&first->gameObject());
    EXPECT_EQ(instance.Get(), second);
}

}  // namespace zv::test
