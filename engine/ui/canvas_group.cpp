/*
 * Exposes the group's three settings to scene files; the group itself holds only data, which other
 * UI code reads.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/registry.h"

namespace zv {

void RegisterCanvasGroupType() {
    RegisterType<CanvasGroup>("CanvasGroup", [](TypeBuilder<CanvasGroup>& t) {
        t.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    });
}

}  // namespace zv
