#pragma once
// Base of everything the UI draws in a rectangle (images and text). The
// colour is multiplied by the element's canvas-group opacity and by the
// state tint a control gives its graphic (pressed, disabled); a toggle
// hides its graphic while off. raycastTarget makes the element catch the
// pointer (and pass it to the control it belongs to).

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace zv {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    const Color& stateTint() const { return tint; }
    void SetStateTint(const Color& c) { tint = c; }
    bool stateHidden() const { return hidden; }
    void SetStateHidden(bool h) { hidden = h; }

    void Awake() override;

private:
    Color tint{1, 1, 1, 1};
    bool hidden = false;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterGraphicType();

}  // namespace zv
