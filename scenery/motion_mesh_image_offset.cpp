/*
 * Advances an offset with the frame time, writes it to the renderer's material and puts it back to
 * zero on destruction.
 */
#include "scenery/motion_mesh_image_offset.h"

#include "engine/base/time.h"
#include "engine/core/registry.h"
#include "engine/render/mesh_renderer.h"

namespace zv {

void RegisterMotionMeshImageOffsetType() {
    RegisterType<motionMeshImageOffset>("motionMeshImageOffset", [](TypeBuilder<motionMeshImageOffset>& t) {
        t.Field("scrollSpeed", &motionMeshImageOffset::scrollSpeed);
    });
}

void motionMeshImageOffset::Start() { meshRenderer = GetComponent<MeshRenderer>(); }

void motionMeshImageOffset::Update() {
    offset += Time::deltaTime() * scrollSpeed;
    // The excess is dropped, not carried over: 0.99 plus 0.02 restarts at 0, not at 0.01.
    if (offset >= 1 || offset <= -1) offset = 0;
    if (!meshRenderer) return;
    scrolled = meshRenderer->material();
    scrolled->SetTextureOffset(Material::kMainTex, Vec2(offset, 0));
}

void motionMeshImageOffset::OnDestroy() {
    // While the renderer lives its current material is fetched; otherwise the one kept by the last
    // Update is reset.
    if (meshRenderer) scrolled = meshRenderer->material();
    if (scrolled) scrolled->SetTextureOffset(Material::kMainTex, Vec2(0, 0));
}

}  // namespace zv
