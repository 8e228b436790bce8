#pragma once
// Fades and locks a whole UI subtree: alpha multiplies the opacity of every
// element below (groups nest by multiplying), interactable false makes the
// controls below ignore the pointer, blocksRaycasts false lets the pointer
// pass through the subtree to whatever lies beneath.

#include "engine/core/component.h"

namespace zv {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterCanvasGroupType();

}  // namespace zv
