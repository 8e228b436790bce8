#pragma once
// The anchored rectangle of a UI element, in canvas units (the canvas's
// reference resolution), relative to the parent element's rectangle:
//  - anchorMin/anchorMax: corners of the anchor box as fractions of the
//    parent (equal for a fixed-size element, 0..1 to stretch with it);
//  - pivot: the point of the element (fractions of its size) that
//    anchoredPosition places and that scaling keeps still;
//  - anchoredPosition: the pivot's offset from its point in the anchor box;
//  - sizeDelta: the size beyond the anchor box (the whole size when the
//    anchors meet).
// Laid out by the UI system every frame; the results are read back from
// rect() and screenRect(), and the transform's world position is set to the
// pivot in screen pixels, so code can treat UI positions as pixels.
//
// In a scene: {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
//              "pivot": [0.5, 1], "anchoredPosition": [0, -40], "sizeDelta": [0, 120]}

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace zv {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // The element's rectangle inside a parent rectangle (same units, y up).
    static Rect Place(const Rect& parent, const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& pivot,
                      const Vec2& anchoredPosition, const Vec2& sizeDelta);
    Rect PlaceIn(const Rect& parent) const {
        return Place(parent, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
    }

    // Results of the last layout: the rectangle in canvas units with the
    // pivot at the origin, and on screen in pixels (origin bottom-left, y
    // up, scale of the element and its parents applied).
    const Rect& rect() const { return localRect; }
    const Rect& screenRect() const { return pixelRect; }

    void Awake() override;

private:
    friend class UILayout;
    Rect localRect;
    Rect pixelRect;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterRectTransformType();

}  // namespace zv
