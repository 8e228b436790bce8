#pragma once
// A push button: a press and release inside it runs onClick, whose calls
// are bound by name in the scene file.
//
// In a scene: {"type": "Button", "onClick": {"target": "HUD", "method": "OnNextGame"}}

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace zv {

class Button : public Selectable {
public:
    ButtonClickedEvent onClick;

    // Clicks from code, as the pointer would (nothing when not interactable).
    void Press();

protected:
    void OnPointerClick() override { Press(); }
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterButtonType();

}  // namespace zv
