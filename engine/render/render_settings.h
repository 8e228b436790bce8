#pragma once
// Scene-wide drawing settings: the sky material, ambient light and fog.
// Set from the scene file's "settings" block:
//   "settings": {"render": {
//       "sky": "SkyDay",                 // material name or inline ("shader": "Sky")
//       "ambient": "#b4c8e6",            // light from above
//       "ambientGround": "#8c8278",      // light from below
//       "fog": {"color": "#d8e8f5", "start": 40, "end": 260},   // linear; false for none
//       "shadows": true                  // the sun casts shadows
//   }}
// Every key is optional; a scene without the block gets a bright day sky,
// soft ambient light and no fog. A scene load resets them.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/math.h"
#include "engine/render/material.h"

namespace zv {

class RenderSettings {
public:
    // The scene's sky material, shared: changes show at once.
    static MaterialPtr skybox();
    static void SetSkybox(MaterialPtr m);

    static Color ambientLight();
    static void SetAmbientLight(const Color& c);
    static Color ambientGroundColor();
    static void SetAmbientGroundColor(const Color& c);

    static bool fog();
    static void SetFog(bool on);
    static Color fogColor();
    static void SetFogColor(const Color& c);
    static float fogStartDistance();
    static void SetFogStartDistance(float d);
    static float fogEndDistance();
    static void SetFogEndDistance(float d);

    static bool shadows();
    static void SetShadows(bool on);

    // Back to the defaults, then the "render" block of a scene's settings;
    // false with what is wrong in error (the defaults stay for what was not
    // read).
    static bool Apply(const nlohmann::json& sceneSettings, std::string& error);
    static void Reset();
    static MaterialPtr DefaultSky();
};

}  // namespace zv
