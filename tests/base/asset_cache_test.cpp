// The shared asset cache: an asset is made once and shared, a failed load
// is not kept, an in-memory definition replaces a stored one, and threads
// loading the same missing asset all end up with the one that was kept.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/asset_cache.h"

namespace zv::test {

struct Asset {
    std::string name;
};

TEST(AssetCacheTest, AnAssetIsMadeOnceAndAFailedLoadIsNotKept) {
    AssetCache<Asset> cache;
    int loads = 0;
    auto make = [&] {
        ++loads;
        return std::make_shared<Asset>(Asset{"a"});
    };
    auto first = cache.Get("a", make);
    auto second = cache.Get("a", make);
    EXPECT_EQ(first, second);
    EXPECT_EQ(loads, 1);

    int failures = 0;
    auto fail = [&]() -> std::shared_ptr<Asset> {
        ++failures;
        return nullptr;
    };
    EXPECT_EQ(cache.Get("missing", fail), nullptr);
    EXPECT_EQ(cache.Get("missing", fail), nullptr);
    EXPECT_EQ(failures, 2);  // tried again: the file may have appeared
    EXPECT_EQ(cache.Find("missing"), nullptr);

    cache.Clear();
    EXPECT_EQ(cache.Find("a"), nullptr);
    EXPECT_NE(cache.Get("a", make), first);
    EXPECT_EQ(loads, 2);
}

TEST(AssetCacheTest, AddKeepsTheFirstAndReplaceTakesThePlace) {
    AssetCache<const Asset> cache;
    auto a = std::make_shared<const Asset>(Asset{"first"});
    auto b = std::make_shared<const Asset>(Asset{"second"});
    EXPECT_EQ(cache.Add("x", a), a);
    EXPECT_EQ(cache.Add("x", b), a);
    EXPECT_EQ(cache.Find("x"), a);
    cache.Replace("x", b);
    EXPECT_EQ(cache.Find("x"), b);
}

TEST(AssetCacheTest, ThreadsLoadingTheSameAssetShareTheOneKept) {
    AssetCache<Asset> cache;
    constexpr int kThreads = 8;
    std::atomic<int> waiting{kThreads};
    std::vector<std::shared_ptr<Asset>> got(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            got[size_t(i)] = cache.Get("shared", [&] {
                // Every thread gets here before any stores its asset.
                --waiting;
                while (waiting > 0) std::this_thread::yield();
                return std::make_shared<Asset>(Asset{std::to_string(i)});
            });
        });
    }
    for (auto& t : threads) t.join();
    for (auto& p : got) EXPECT_EQ(p, cache.Find("shared"));
}

}  // namespace zv::test
