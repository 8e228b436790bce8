/*
 * Keeps a process-wide list of the constructed lights, from which sun() takes the first usable one
 * in order of construction.
 */
#include "engine/render/light.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/render/render_system.h"

namespace zv {

namespace {
std::vector<Light*>& everyLight() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

void RegisterLightType() {
    RegisterType<Light>("Light", [](TypeBuilder<Light>& t) {
        t.Field("color", &Light::color)
            .Field("intensity", &Light::intensity)
            .Field("shadows", &Light::shadows)
            .Field("shadowStrength", &Light::shadowStrength);
    });
}

Light::Light() { everyLight().push_back(this); }

Light::~Light() {
    auto& l = everyLight();
    // std::remove keeps the order of the remaining lights, so deleting one does not reshuffle
    // which comes first.
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

// A light brings the RenderSystem into the engine; without an engine it does nothing.
void Light::Awake() {
    if (Engine* e = Engine::TryGet()) e->GetOrAddSystem<RenderSystem>();
}

Light* Light::sun() {
    for (Light* l : everyLight()) {
        if (l->isActiveAndEnabled() && !l->gameObject().isDestroyPending()) return l;
    }
    return nullptr;
}

}  // namespace zv
