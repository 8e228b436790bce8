#pragma once
// One block of the physical road. Remembers where it rested, and once it
// has been pushed, looks every 3 seconds whether it has come to rest.

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace zv {

class Rigidbody;

class RoadBlock : public Component {
public:
    Vec3 orginPos{0};
    bool isDrag = false;
    bool isStepRoad = false;
    float checktime = 0;
    Ref<Rigidbody> rb;
    bool IsStatic = false;

    // Rest height minus the current height: positive when pushed down.
    float GetDragOffset() const;
    // Starts the rest watch at the first push.
    void BeDrag();

    void Start() override;
    void FixedUpdate() override;
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterRoadBlockType();

}  // namespace zv
