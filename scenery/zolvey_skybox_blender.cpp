/*
 * Turns the main camera's height into one blend factor per frame and applies it to the sky and the
 * fog, each only if it is set up.
 */
#include "scenery/zolvey_skybox_blender.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace zv {

void RegisterZolveySkyboxBlenderType() {
    RegisterType<ZolveySkyboxBlender>("ZolveySkyboxBlender", [](TypeBuilder<ZolveySkyboxBlender>& t) {
        t.Field("fog", &ZolveySkyboxBlender::fog)
            .Field("fog_day", &ZolveySkyboxBlender::fog_day)
            .Field("fog_night", &ZolveySkyboxBlender::fog_night)
            .Field("changeStartHeight", &ZolveySkyboxBlender::changeStartHeight)
            .Field("changeEndHeight", &ZolveySkyboxBlender::changeEndHeight);
    });
}

float ZolveySkyboxBlender::BlendAt(float y, float startHeight, float endHeight) {
    // Comparisons with NaN are false, so without this test a NaN height would pass both range
    // checks and reach the division.
    if (std::isnan(y) || y < startHeight) return 0;
    if (y > endHeight) return 1;
    float span = endHeight - startHeight;
    // A zero span gets this far only when y equals both heights; the negated test also catches a
    // NaN span.
    if (!(span > 0)) return 0;
    // From 10 to 30, a height of 15 gives 5 / 20 = 0.25.
    return Clamp01((y - startHeight) / span);
}

void ZolveySkyboxBlender::Start() { skybox = RenderSettings::skybox(); }

void ZolveySkyboxBlender::Update() {
    Camera* cam = Camera::main();
    if (!cam) return;
    float b = BlendAt(cam->transform().position().y, changeStartHeight, changeEndHeight);
    if (skybox) skybox->SetFloat("_Blend", b);
    Renderer* r = fog ? fog->GetComponent<Renderer>() : nullptr;
    if (r && fog_day && fog_night) r->material()->Lerp(*fog_day, *fog_night, b);
}

}  // namespace zv
