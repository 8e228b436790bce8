#pragma once
// Base of the controls the pointer works (buttons, toggles). A control is
// used by a press and a release of the primary pointer both inside it; it
// is interactable when its own flag and every canvas group above it allow.
// Its target graphic (by default the graphic on its own object) is tinted
// by state: normalColor, pressedColor while held, disabledColor when not
// interactable.

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/ui/graphic.h"

namespace zv {

class Selectable : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Own flag, enabled, active, and allowed by the canvas groups above.
    bool IsInteractable() const;
    bool isPressed() const { return pressed; }
    Graphic* GraphicToTint() const;

    void Awake() override;

protected:
    friend class UISystem;
    // A completed press and release inside the control.
    virtual void OnPointerClick() = 0;

private:
    bool pressed = false;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterSelectableType();

}  // namespace zv
