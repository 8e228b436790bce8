#pragma once
// Keeps a sprite turned to the main camera: parallel to the screen
// (alignNotLook) or looking at the camera's position with the world up.

#include "engine/core/component.h"

namespace zv {

class BillboardSprite : public Component {
public:
    // Replaced at start by the main camera's object, whatever the scene set.
    Ref<GameObject> MyCameraTransform;
    bool alignNotLook = true;

    Transform* MyTransform = nullptr;  // taken at start

    void Start() override;
    void LateUpdate() override;
};

// Registers the type by name for scene files (scenery/register_types.cpp calls it).
void RegisterBillboardSpriteType();

}  // namespace zv
