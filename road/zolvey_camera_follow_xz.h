#pragma once
// Keeps the camera at its starting offset from the runner in x and z; its
// height stays where it is.

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace zv {

class ZolveyPlayer;

class ZolveyCameraFollowXZ : public Component {
public:
    Ref<ZolveyPlayer> player;
    Vec3 offset{0};

    void RotateCamera() {}
    void Start() override;
    void Update() override;
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterZolveyCameraFollowXZType();

}  // namespace zv
