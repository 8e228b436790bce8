/*
 * Each late update copies the colour of the renderer's first material slot into the fog settings
 * with alpha 1, and changes nothing without a renderer or material.
 */
#include "engine/render/scene_fog.h"

#include "engine/core/registry.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace zv {

void RegisterSceneFogType() { RegisterType<SceneFog>("SceneFog"); }

void SceneFog::LateUpdate() {
    Renderer* r = GetComponent<Renderer>();
    MaterialPtr m = r ? r->sharedMaterial() : nullptr;
    if (!m) return;
    Color c = m->color();
    RenderSettings::SetFogColor(Color(c.r, c.g, c.b, 1));
}

}  // namespace zv
