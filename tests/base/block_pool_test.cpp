// The block pool: a block given back is handed out again for a request of
// its size class, never for another class; large blocks bypass the lists;
// threads may take and give at once.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/base/block_pool.h"

namespace zv::test {

TEST(BlockPoolTest, AGivenBackBlockServesTheNextRequestOfItsSizeOnly) {
    void* a = block_pool::Take(40);
    const block_pool::Counts before = block_pool::CountsNow();
    block_pool::Give(a, 40);
    EXPECT_EQ(block_pool::CountsNow().kept, before.kept + 1);

    void* other = block_pool::Take(100);  // another class: not the kept block
    EXPECT_NE(other, a);
    const size_t kept = block_pool::CountsNow().kept;
    void* again = block_pool::Take(48);  // 33 to 48 bytes share a class
    EXPECT_EQ(again, a);
    EXPECT_EQ(block_pool::CountsNow().kept, kept - 1);
    block_pool::Give(again, 48);
    block_pool::Give(other, 100);

    // Reused, a block is whole: all of it can be written.
    auto* bytes = static_cast<unsigned char*>(block_pool::Take(48));
    for (int i = 0; i < 48; ++i) bytes[i] = static_cast<unsigned char>(i);
    block_pool::Give(bytes, 48);
}

TEST(BlockPoolTest, LargeBlocksGoStraightToTheHeap) {
    const block_pool::Counts before = block_pool::CountsNow();
    void* big = block_pool::Take(block_pool::kLargest + 1);
    block_pool::Give(big, block_pool::kLargest + 1);
    const block_pool::Counts after = block_pool::CountsNow();
    EXPECT_EQ(after.fresh, before.fresh);
    EXPECT_EQ(after.kept, before.kept);
}

TEST(BlockPoolTest, ThreadsTakeAndGiveAtOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            std::vector<void*> held;
            for (int round = 0; round < 200; ++round) {
                for (size_t size : {24u, 200u, 3000u}) {
                    auto* p = static_cast<int*>(block_pool::Take(size));
                    *p = t;
                    held.push_back(p);
                }
                for (void* p : held) EXPECT_EQ(*static_cast<int*>(p), t);
                const size_t sizes[] = {24u, 200u, 3000u};
                for (size_t i = 0; i < held.size(); ++i) block_pool::Give(held[i], sizes[i % 3]);
                held.clear();
            }
        });
    }
    for (auto& th : threads) th.join();
}

}  // namespace zv::test
