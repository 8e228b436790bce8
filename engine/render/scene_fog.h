#pragma once
// Gives the scene's linear fog the colour ("_Color", without its alpha) of
// this object's renderer material, each frame after the updates, so that
// whatever changes that material (a day-to-night blend, a tween) moves the
// fog with it. The object may draw the same material (a mist layer) or
// carry a renderer with no mesh.
//   {"type": "SceneFog"}

#include "engine/core/component.h"

namespace zv {

class SceneFog : public Component {
public:
    void LateUpdate() override;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterSceneFogType();

}  // namespace zv
