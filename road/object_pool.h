#pragma once
// A first-in-first-out pool of inactive clones of one template; grows by
// one clone whenever a request finds it empty and never destroys a clone.

#include <memory>

#include "engine/base/ring_queue.h"
#include "engine/core/component.h"
#include "engine/core/prefab.h"

namespace zv {

class ObjectPool {
public:
    ObjectPool(Prefab prefab, int32_t initialSize);
    virtual ~ObjectPool() = default;
    // One pool per template: a copy would share the original's pending returns.
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    GameObject* GetInstance();
    void ReturnInstance(GameObject* instance);
    // Returns at once and puts the instance back after delay seconds of
    // game time.
    void ReturnInstance(GameObject* instance, float delay);

    const Prefab& prefab() const { return prefabTemplate; }
    size_t Waiting() const { return pool.size(); }

protected:
    virtual GameObject* AllocateInstance();

private:
    static Routine ReturnInstanceDelay(std::weak_ptr<ObjectPool*> pool, Ref<GameObject> instance, float delay);

    Prefab prefabTemplate;
    RingQueue<Ref<GameObject>> pool;  // one reused buffer: taking and returning allocate nothing
    // Lets a pending delayed return see that the pool has gone.
    std::shared_ptr<ObjectPool*> self = std::make_shared<ObjectPool*>(this);
};

}  // namespace zv
