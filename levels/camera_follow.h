#pragma once
// The level camera: eases after the character in x and y each physics step,
// keeping its own depth, and never lets it leave the screen (a boost pad's
// throw outruns the easing); at the finish line it swings aside to watch
// the character fly onto the bonus cubes, moving aside as fast as it turns
// so that the character stays in view all the way.

#include "engine/core/component.h"

namespace zv {

class CameraFollow : public Component {
public:
    float offcet_X = 0;
    float offcet_Y = 0;
    float speed = 0;
    float extraOffecet_X = 0;
    float extraOffecet_Y = 0;

    static constexpr float kSwingSeconds = 3;

    void RotateCamera();
    // How far the swing's extra offsets apply: 0 before the swing (1 with
    // offsets set in the editor and no swing), eased to 1 as the camera turns.
    float SwingProgress() const;

    void Start() override;
    void FixedUpdate() override;

private:
    void KeepInView(const Vec3& at);
    float swingStarted = -1;  // game time of RotateCamera, -1: none
    Vec3 follow{0};           // during the swing: where the follow alone puts the camera
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterCameraFollowType();

}  // namespace zv
