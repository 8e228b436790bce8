#pragma once
// Keeps the camera at its starting offset from the runner, on all axes.

#include "road/runner_follow_camera.h"

namespace zv {

class ZolveyCameraFollow : public RunnerFollowCamera {
public:
    void Update() override;

private:
    friend void RegisterZolveyCameraFollowType();
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterZolveyCameraFollowType();

}  // namespace zv
