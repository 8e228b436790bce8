#pragma once
// An on/off switch. Each click flips it; every change of its value, by the
// pointer or by code through SetIsOn, runs onValueChanged with the new
// value. Its graphic (a check mark, a "muted" sign) shows while on.
//
// In a scene: {"type": "Toggle", "isOn": false, "graphic": "Sound/Mark",
//              "onValueChanged": {"target": "HUD", "method": "ToggleSound"}}

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace zv {

class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;
    ToggleEvent onValueChanged;

    bool isOn() const { return on; }
    // Runs onValueChanged when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void Start() override;

protected:
    void OnPointerClick() override;

private:
    friend struct ToggleFields;
    void ShowGraphic() const;
    bool on = true;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterToggleType();

}  // namespace zv
