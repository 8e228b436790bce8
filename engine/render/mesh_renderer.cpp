#include "engine/render/mesh_renderer.h"

#include "engine/core/registry.h"

namespace zv {

static const Registration<MeshRenderer> reg("MeshRenderer", [](TypeBuilder<MeshRenderer>& t) {
    RegisterRendererType();
    t.Base<Renderer>().Field("mesh", &MeshRenderer::mesh);
});

static const Registration<SkinnedMeshRenderer> regSkinned("SkinnedMeshRenderer",
                                                          [](TypeBuilder<SkinnedMeshRenderer>& t) {
                                                              t.Base<MeshRenderer>();
                                                          });

}  // namespace zv
