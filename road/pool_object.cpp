/*
 * Lets scene files set isInPool; pool and canvasGroup are left out of the registration.
 */
#include "road/pool_object.h"

#include "engine/core/registry.h"

namespace zv {

void RegisterPoolObjectType() {
    RegisterType<PoolObject>("PoolObject",
                             [](TypeBuilder<PoolObject>& t) { t.Field("isInPool", &PoolObject::isInPool); });
}

}  // namespace zv
