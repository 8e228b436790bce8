#include "road/road.h"

#include "engine/core/registry.h"

namespace zv {

static const Registration<Road> reg("Road", [](TypeBuilder<Road>& t) {
    t.Field("head", &Road::head).Field("tail", &Road::tail).Field("length", &Road::length);
});

}  // namespace zv
