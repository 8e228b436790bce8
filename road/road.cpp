/*
 * Makes a road's two end objects and its length settable from scene files.
 */
#include "road/road.h"

#include "engine/core/registry.h"

namespace zv {

void RegisterRoadType() {
    RegisterType<Road>("Road", [](TypeBuilder<Road>& t) {
        t.Field("head", &Road::head).Field("tail", &Road::tail).Field("length", &Road::length);
    });
}

}  // namespace zv
