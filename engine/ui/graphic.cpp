#include "engine/ui/graphic.h"

#include "engine/core/registry.h"
#include "engine/ui/ui_system.h"

namespace zv {

static const Registration<Graphic> reg("Graphic", [](TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
});

void Graphic::Awake() { UISystem::Ensure(); }

}  // namespace zv
