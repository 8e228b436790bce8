#pragma once
// Keeps the camera at its starting offset from the runner in x and z; its
// height stays where it is.

#include "engine/core/component.h"
#include "engine/core/math.h"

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

}  // namespace zv
