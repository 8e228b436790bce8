/*
 * Keeps the toggle's value and its graphic in step. Clicks and code go through SetIsOn, which
 * notifies only on a real change.
 */
#include "engine/ui/toggle.h"

#include "engine/core/registry.h"

namespace zv {

struct ToggleFields {
    static void Describe(TypeBuilder<Toggle>& t) {
        t.Base<Selectable>()
            .Field("isOn", &Toggle::on)
            .Field("graphic", &Toggle::graphic)
            .Field("onValueChanged", &Toggle::onValueChanged)
            .Method("SetIsOn", &Toggle::SetIsOn);
    }
};

void RegisterToggleType() { RegisterType<Toggle>("Toggle", ToggleFields::Describe); }

void Toggle::SetIsOn(bool value) {
    if (value == on) return;
    // The value and graphic are updated first, so the bound calls already see the new state.
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    on = value;
    ShowGraphic();
}

// Loading writes the value without touching the graphic, so the initial state is shown here.
void Toggle::Start() { ShowGraphic(); }

void Toggle::OnPointerClick() {
    if (IsInteractable()) SetIsOn(!on);
}

void Toggle::ShowGraphic() const {
    if (Graphic* g = graphic.Get()) g->SetStateHidden(!on);
}

}  // namespace zv
