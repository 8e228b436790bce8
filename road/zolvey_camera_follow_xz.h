#pragma once
// Keeps the camera at its starting offset from the runner in x and z; its
// height stays where it is.

#include "road/runner_follow_camera.h"

namespace zv {

class ZolveyCameraFollowXZ : public RunnerFollowCamera {
public:
    void Update() override;

private:
    friend void RegisterZolveyCameraFollowXZType();
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterZolveyCameraFollowXZType();

}  // namespace zv
