#include "road/object_pool.h"

#include "engine/base/log.h"
#include "engine/core/engine.h"

namespace zv {

ObjectPool::ObjectPool(Prefab prefab, int32_t initialSize) : prefabTemplate(std::move(prefab)) {
    for (int32_t i = 0; i < initialSize; ++i) AllocateInstance();
}

GameObject* ObjectPool::AllocateInstance() {
    const PrefabAsset* asset = prefabTemplate.get();
    if (!asset) {
        Debug::LogError("ObjectPool: no template to clone");
        return nullptr;
    }
    GameObject* clone = Engine::Get().Instantiate(prefabTemplate);
    if (!clone) return nullptr;
    clone->SetActive(false);
    pool.push_back(clone);
    return clone;
}

GameObject* ObjectPool::GetInstance() {
    // Clones destroyed with their scene are dropped on the way.
    while (!pool.empty() && !pool.front()) pool.pop_front();
    if (pool.empty() && !AllocateInstance()) return nullptr;
    GameObject* instance = pool.front().Get();
    pool.pop_front();
    instance->SetActive(true);
    return instance;
}

void ObjectPool::ReturnInstance(GameObject* instance) {
    if (!instance) return;
    instance->SetActive(false);
    pool.push_back(instance);
}

void ObjectPool::ReturnInstance(GameObject* instance, float delay) {
    // The pool is no component: the wait runs as an engine routine that
    // ends early if the pool goes first.
    Engine::Get().StartRoutine(nullptr, ReturnInstanceDelay(self, instance, delay));
}

Routine ObjectPool::ReturnInstanceDelay(std::weak_ptr<ObjectPool*> pool, Ref<GameObject> instance, float delay) {
    co_await WaitForSeconds{delay};
    if (auto alive = pool.lock(); alive && instance) (*alive)->ReturnInstance(instance.Get());
}

}  // namespace zv
