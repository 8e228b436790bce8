/*
 * Decides whether a control may be used and which graphic shows its state. Both answers are worked
 * out afresh on each call, so changes to flags, parents or groups count at once.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_system.h"

namespace zv {

void RegisterSelectableType() {
    RegisterType<Selectable>("Selectable", [](TypeBuilder<Selectable>& t) {
        t.Field("interactable", &Selectable::interactable)
            .Field("targetGraphic", &Selectable::targetGraphic)
            .Field("normalColor", &Selectable::normalColor)
            .Field("pressedColor", &Selectable::pressedColor)
            .Field("disabledColor", &Selectable::disabledColor);
    });
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the control's own object, so a group there counts too. One enabled group
    // that forbids is enough; no group nearer the control can override it, and disabled groups are
    // ignored.
    for (const Transform* t = &gameObject().transform(); t; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (g->enabled() && !g->interactable) return false;
        }
    }
    return true;
}

Graphic* Selectable::GraphicToTint() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::Awake() { UISystem::Ensure(); }

}  // namespace zv
