#include "engine/base/block_pool.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ZV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ZV_POISON(p, n) ((void)(p), (void)(n))
#define ZV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace zv::block_pool {

namespace {

// 16-byte steps up to 512 bytes, then powers of two up to kLargest.
constexpr int kSmallClasses = 32;
constexpr int kClasses = kSmallClasses + 11;
static_assert(kLargest == size_t(1) << (kClasses - kSmallClasses + 9));

int SizeClass(size_t size) {
    if (size <= 512) return size == 0 ? 0 : int((size + 15) / 16) - 1;
    return kSmallClasses + int(std::bit_width(size - 1)) - 10;
}

size_t ClassSize(int c) { return c < kSmallClasses ? size_t(c + 1) * 16 : size_t(1) << (c - kSmallClasses + 10); }

struct Node {
    Node* next;
};

struct Lists {
    std::mutex lock;
    Node* heads[kClasses] = {};
    size_t freshIn[kClasses] = {};
    Counts counts;
};

// A small class that runs dry takes as many fresh blocks as it has so far
// (in one piece, up to kMostAtOnce): a later, higher peak of use (more
// pickups' routines or colliders alive at once than in any run before) then
// finds them kept, as a growing array finds room.
constexpr size_t kMostAtOnce = 64;

// Never destroyed: blocks are given back during static destruction too.
Lists& TheLists() {
    static Lists* lists = new Lists;
    return *lists;
}

}  // namespace

void* Take(size_t size) {
    if (size > kLargest) return ::operator new(size);
    const int c = SizeClass(size);
    Lists& lists = TheLists();
    {
        std::lock_guard<std::mutex> hold(lists.lock);
        if (Node* n = lists.heads[c]) {
            ZV_UNPOISON(n + 1, ClassSize(c) - sizeof(Node));
            lists.heads[c] = n->next;
            lists.counts.kept--;
            return n;
        }
        if (c < kSmallClasses) {
            const size_t n = std::min(kMostAtOnce, std::max<size_t>(1, lists.freshIn[c]));
            auto* piece = static_cast<unsigned char*>(::operator new(n* ClassSize(c)));
            for (size_t i = 1; i < n; ++i) {
                auto* spare = reinterpret_cast<Node*>(piece + i * ClassSize(c));
                spare->next = lists.heads[c];
                lists.heads[c] = spare;
                ZV_POISON(spare + 1, ClassSize(c) - sizeof(Node));
            }
            lists.freshIn[c] += n;
            lists.counts.fresh += n;
            lists.counts.kept += n - 1;
            return piece;
        }
        lists.counts.fresh++;
    }
    return ::operator new(ClassSize(c));
}

void Give(void* block, size_t size) {
    if (!block) return;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    const int c = SizeClass(size);
    Lists& lists = TheLists();
    std::lock_guard<std::mutex> hold(lists.lock);
    auto* n = static_cast<Node*>(block);
    n->next = lists.heads[c];
    lists.heads[c] = n;
    lists.counts.kept++;
    // A block given back reads as freed to the address checker until reused;
    // its link stays readable, as the leak checker skips what is poisoned.
    ZV_POISON(n + 1, ClassSize(c) - sizeof(Node));
}

void Stock(size_t size, size_t count) {
    if (size > kLargest) return;
    const int c = SizeClass(size);
    Lists& lists = TheLists();
    size_t have = 0;
    {
        std::lock_guard<std::mutex> hold(lists.lock);
        for (Node* n = lists.heads[c]; n && have < count; n = n->next) ++have;
    }
    for (; have < count; ++have) {
        void* block = ::operator new(ClassSize(c));
        {
            std::lock_guard<std::mutex> hold(lists.lock);
            lists.counts.fresh++;
            lists.freshIn[c]++;
        }
        Give(block, size);
    }
}

Counts CountsNow() {
    Lists& lists = TheLists();
    std::lock_guard<std::mutex> hold(lists.lock);
    return lists.counts;
}

}  // namespace zv::block_pool
