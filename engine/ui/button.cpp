/*
 * Registers the button for scene files and runs its bound calls, but only while the control is
 * interactable.
 */
#include "engine/ui/button.h"

#include "engine/core/registry.h"

namespace zv {

void RegisterButtonType() {
    RegisterType<Button>("Button", [](TypeBuilder<Button>& t) {
        t.Base<Selectable>().Field("onClick", &Button::onClick).Method("Press", &Button::Press);
    });
}

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace zv
