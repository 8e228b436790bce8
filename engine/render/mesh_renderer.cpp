/*
 * Registers the two mesh renderer types under the names scene files use; the mesh field is
 * declared once, on the type the other builds on.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/registry.h"

namespace zv {

void RegisterMeshRendererType() {
    RegisterType<MeshRenderer>(
        "MeshRenderer", [](TypeBuilder<MeshRenderer>& t) { t.Base<Renderer>().Field("mesh", &MeshRenderer::mesh); });
}

void RegisterSkinnedMeshRendererType() {
    RegisterType<SkinnedMeshRenderer>("SkinnedMeshRenderer",
                                      [](TypeBuilder<SkinnedMeshRenderer>& t) { t.Base<MeshRenderer>(); });
}

}  // namespace zv
