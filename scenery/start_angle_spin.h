#pragma once
// What motionImageRotate and rotateObject share: turn to a start angle
// (fixed, or drawn from a range) at start, then spin about an axis of the
// object's own space. Two scene types with the same fields and behaviour.

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace zv {

class StartAngleSpin : public Component {
public:
    bool randomStartAngle = false;
    float rangeStart = 0;  // degrees
    float rangeEnd = 0;    // degrees
    float startAngle = 0;  // degrees
    float speed = 0;       // degrees per second
    // In the object's own space; a zero axis does not turn at all.
    Vec3 direction{0};

    void Start() override;
    void Update() override;

    // The scene fields, for each type built on this one.
    template <class T>
    static void Fields(TypeBuilder<T>& t) {
        t.Field("randomStartAngle", &StartAngleSpin::randomStartAngle)
            .Field("rangeStart", &StartAngleSpin::rangeStart)
            .Field("rangeEnd", &StartAngleSpin::rangeEnd)
            .Field("startAngle", &StartAngleSpin::startAngle)
            .Field("speed", &StartAngleSpin::speed)
            .Field("direction", &StartAngleSpin::direction);
    }
};

}  // namespace zv
