#pragma once
// Free lists of heap blocks by size, for memory that is taken and given
// back again and again in play (routine frames, Bullet's nodes and
// manifolds): a block given back is kept for the next request of its size
// class, so steady use allocates nothing. Fresh blocks come from operator
// new (a small class takes as many again as it has when it runs dry), and
// blocks are never handed back to the heap. Safe from any thread.

#include <cstddef>

namespace zv::block_pool {

// Largest request kept on a list; larger ones go to and from the heap.
constexpr size_t kLargest = size_t(1) << 20;

// A block of at least size bytes, aligned for any type.
void* Take(size_t size);
// Gives back a block from Take; size is the one it was taken with.
void Give(void* block, size_t size);

// Makes sure that at least count blocks for requests of size are on the
// lists, so that that many can be taken without a fresh one (done before
// play, where a new most of them would otherwise reach the heap).
void Stock(size_t size, size_t count);

// Blocks taken fresh from operator new so far, and those on the lists now.
struct Counts {
    size_t fresh = 0;
    size_t kept = 0;
};
Counts CountsNow();

}  // namespace zv::block_pool
