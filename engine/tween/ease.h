#pragma once
// Easing curves for tweens. The numbering is fixed: content and callers
// may store an ease as its number (Linear = 1).

#include <cstdint>

namespace zv {

enum class Ease : int32_t {
    Unset = 0,  // the tween library's default ease (Tween::defaultEase)
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
};

// The eased fraction for a fraction of the way p in 0..1 (0 at 0, 1 at 1).
// Unset (or a number outside the table) reads as Linear here; tweens put
// their default ease in its place when they are made.
float EaseValue(Ease ease, float p);

}  // namespace zv
