#pragma once
// Bullet's heap blocks come from the engine's block pool: a block Bullet
// frees (a broadphase node, a contact manifold, a collision object rebuilt)
// is kept for the next of its size, so a world in steady use allocates
// nothing, and fresh blocks come from operator new, so programs that count
// allocations see Bullet's as well.

#include <cstddef>

namespace zv {

// Routes Bullet's allocations to the pool; done once, before the first
// Bullet object is made.
void UseBulletFreeLists();

// At least count blocks for Bullet objects of objectSize bytes kept ready.
void StockBulletBlocks(size_t objectSize, size_t count);

}  // namespace zv
