#include "road/pool_object.h"

#include "engine/core/registry.h"

namespace zv {

static const Registration<PoolObject> reg("PoolObject", [](TypeBuilder<PoolObject>& t) {
    t.Field("isInPool", &PoolObject::isInPool);
});

}  // namespace zv
