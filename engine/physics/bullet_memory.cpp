#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>

#include "engine/base/block_pool.h"

namespace zv {

namespace {

// Before each block: the size it was taken with (Bullet frees by pointer
// alone). The mark tells our blocks from any Bullet took from malloc
// before the pool was in use.
struct alignas(16) Header {
    uint64_t mark;
    size_t size;
};
constexpr uint64_t kMark = 0x7a76'6274'6d65'6d31;  // arbitrary

void* Take(size_t size) {
    const size_t total = size + sizeof(Header);
    auto* h = static_cast<Header*>(block_pool::Take(total));
    h->mark = kMark;
    h->size = total;
    return h + 1;
}

void Give(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->mark != kMark) {
        std::free(p);  // Bullet's default allocator is malloc
        return;
    }
    h->mark = 0;
    block_pool::Give(h, h->size);
}

}  // namespace

void StockBulletBlocks(size_t objectSize, size_t count) { block_pool::Stock(objectSize + sizeof(Header), count); }

void UseBulletFreeLists() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&Take, &Give);
        return true;
    }();
    (void)installed;
}

}  // namespace zv
