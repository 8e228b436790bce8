#pragma once
// What the road's two follow cameras share (ZolveyCameraFollow on all axes,
// ZolveyCameraFollowXZ in x and z): the runner they follow, the offset from
// it taken when they start, and the camera operation the interface calls.
// They differ only in the axes that follow.

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace zv {

class ZolveyPlayer;

class RunnerFollowCamera : public Component {
public:
    Ref<ZolveyPlayer> player;
    Vec3 offset{0};

    void RotateCamera() {}
    void Start() override;

protected:
    // The runner's position now; false with no runner to follow.
    bool RunnerAt(Vec3& at) const;

    // The fields and operations both register under their own names.
    template <class T>
    static void RegisterShared(TypeBuilder<T>& t) {
        t.Field("player", &T::player).Method("RotateCamera", &T::RotateCamera);
    }
};

}  // namespace zv
