#pragma once
// Tweens of a transform's rotation, scale and position. Each starts from
// the value the transform holds when the tween's delay is over.

#include "engine/base/math.h"
#include "engine/tween/tween.h"

namespace zv {

class Transform;

// Rotation toward Euler angles in degrees: in the parent's space (local)
// or in the world.
Tween& DOLocalRotate(Transform& target, const Vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween& DORotate(Transform& target, const Vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
// Local scale.
Tween& DOScale(Transform& target, const Vec3& endScale, float duration);
Tween& DOScale(Transform& target, float endScale, float duration);
// Position in the parent's space (local) or in the world.
Tween& DOLocalMove(Transform& target, const Vec3& endPosition, float duration);
Tween& DOMove(Transform& target, const Vec3& endPosition, float duration);
// Ends the object's tweens (see Tween::Kill); returns how many.
int DOKill(Transform& target, bool complete = false);

}  // namespace zv
