#pragma once
// Scrolls the main texture of its object's mesh renderer sideways (a moving
// banner, flowing water), in texture widths per second, wrapping at ±1.

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace zv {

class MeshRenderer;

class motionMeshImageOffset : public Component {
public:
    float scrollSpeed = 0.5f;  // texture widths per second

    Ref<MeshRenderer> meshRenderer;  // found at start
    float offset = 0;                // kept in (-1, 1)

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The renderer's own material copy this component scrolls, kept so that
    // the offset is put back even when the renderer goes first.
    MaterialPtr scrolled;
};

// Registers the type by name for scene files (scenery/register_types.cpp calls it).
void RegisterMotionMeshImageOffsetType();

}  // namespace zv
