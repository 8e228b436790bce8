/*
 * Paints a splash's rings to match the character, using Player::randomMaterial as the index into
 * splashColors. Player::Start draws that index, so it has to run before a splash starts.
 */
#include "levels/splash_expand_diffuse.h"

#include "engine/core/registry.h"
#include "engine/render/mesh_renderer.h"
#include "levels/player.h"

namespace zv {

void RegisterSplashExpandDiffuseType() {
    RegisterType<Splash_Expand_Diffuse>("Splash_Expand_Diffuse", [](TypeBuilder<Splash_Expand_Diffuse>& t) {
        t.Field("splashColors", &Splash_Expand_Diffuse::splashColors);
    });
}

void Splash_Expand_Diffuse::Start() {
    if (!Player::instance || transform().childCount() == 0) return;
    const int index = Player::instance->randomMaterial;
    // Fewer colours than the character has: the splash keeps its own.
    if (index < 0 || size_t(index) >= splashColors.size()) return;
    Transform* rings = transform().GetChild(0);
    // Children of the first child beyond the second keep their material.
    for (int i = 0; i < 2 && i < rings->childCount(); ++i) {
        if (auto* r = rings->GetChild(i)->gameObject().GetComponent<MeshRenderer>()) {
            r->SetMaterial(splashColors[size_t(index)]);
        }
    }
}

}  // namespace zv
