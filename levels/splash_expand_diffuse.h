#pragma once
// A splash effect painted in the character's colour: its two rings take the
// entry of splashColors with the index of the character's colour.

#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace zv {

class Splash_Expand_Diffuse : public Component {
public:
    std::vector<MaterialPtr> splashColors;  // parallel to the character's colours

    void Start() override;
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterSplashExpandDiffuseType();

}  // namespace zv
