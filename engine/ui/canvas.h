#pragma once
// The root of a retained UI tree, drawn over the scene. Its elements are
// laid out in canvas units: the reference resolution (1080 x 1920 by
// default) scaled to the screen. With the screen's aspect differing from
// the reference, matchWidthOrHeight blends between fitting the width (0)
// and the height (1) on a logarithmic scale, so a half-way blend treats a
// screen twice as wide and half as tall like the reference.
// Canvases draw in sortingOrder (lower first), then in creation order.

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace zv {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    // Screen pixels per canvas unit. Degenerate sizes give 1.
    static float ScaleFactor(const Vec2& screen, const Vec2& reference, float match);
    // The factor for the current screen (zv::Screen).
    float scaleFactor() const;

    void Awake() override;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterCanvasType();

}  // namespace zv
