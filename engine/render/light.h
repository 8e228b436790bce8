#pragma once
// The scene's sun: a directional light shining along its object's +z.
//   {"type": "Light", "color": "#fff4e0", "intensity": 1.0, "shadows": true}
// The first enabled light lights the scene; more are ignored. Ambient light
// comes from the scene settings (render_settings.h).

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace zv {

class Light : public Component {
public:
    Light();
    ~Light() override;

    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 0.5f;  // 0 none .. 1 black

    // The light that draws: the first enabled one on an active object.
    static Light* sun();

    void Awake() override;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterLightType();

}  // namespace zv
