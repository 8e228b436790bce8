/*
 * Exposes colour and pointer catching to scene files; the state tint and hidden flag stay
 * runtime-only, set by controls.
 */
#include "engine/ui/graphic.h"

#include "engine/core/registry.h"
#include "engine/ui/ui_system.h"

namespace zv {

void RegisterGraphicType() {
    RegisterType<Graphic>("Graphic", [](TypeBuilder<Graphic>& t) {
        t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    });
}

void Graphic::Awake() { UISystem::Ensure(); }

}  // namespace zv
