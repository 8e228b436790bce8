/*
 * Maps an ease and a fraction to the eased fraction. EaseValue settles the ends first, then
 * searches the table for the ease and runs its tweeny curve from 0 to 1. Each curve's result is
 * therefore the fraction itself: InQuad at 0.5 gives 0.25.
 */
#include "engine/tween/ease.h"

#include <tweeny/easing.h>

namespace zv {

namespace {

using E = tweeny::easing;

struct EaseEntry {
    Ease ease;
    float (*curve)(float);
};

// Entries are found by their ease field, not by position, so their order is free; an ease without
// an entry falls through to the linear result.
const EaseEntry kEases[] = {
    {Ease::Linear, [](float p) { return E::linear.run(p, 0.0f, 1.0f); }},
    {Ease::InSine, [](float p) { return E::sinusoidalIn.run(p, 0.0f, 1.0f); }},
    {Ease::OutSine, [](float p) { return E::sinusoidalOut.run(p, 0.0f, 1.0f); }},
    {Ease::InOutSine, [](float p) { return E::sinusoidalInOut.run(p, 0.0f, 1.0f); }},
    {Ease::InQuad, [](float p) { return E::quadraticIn.run(p, 0.0f, 1.0f); }},
    {Ease::OutQuad, [](float p) { return E::quadraticOut.run(p, 0.0f, 1.0f); }},
    {Ease::InOutQuad, [](float p) { return E::quadraticInOut.run(p, 0.0f, 1.0f); }},
    {Ease::InCubic, [](float p) { return E::cubicIn.run(p, 0.0f, 1.0f); }},
    {Ease::OutCubic, [](float p) { return E::cubicOut.run(p, 0.0f, 1.0f); }},
    {Ease::InOutCubic, [](float p) { return E::cubicInOut.run(p, 0.0f, 1.0f); }},
};

}  // namespace

float EaseValue(Ease ease, float p) {
    // The ends are exact whatever the curve's rounding, so a finished tween
    // lands on its end value.
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    for (const EaseEntry& e : kEases) {
        if (e.ease == ease) return e.curve(p);
    }
    return p;
}

}  // namespace zv
