#pragma once
// Keeps the camera at its starting offset from the runner, on all axes.

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace zv {

class ZolveyPlayer;

class ZolveyCameraFollow : public Component {
public:
    Ref<ZolveyPlayer> player;
    Vec3 offset{0};

    void RotateCamera() {}
    void Start() override;
    void Update() override;
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterZolveyCameraFollowType();

}  // namespace zv
