#pragma once
// The layout pass: every active canvas, its active elements in drawing
// order (canvases by sortingOrder, then each tree depth first, a parent
// before its children), each with its rectangle on screen and the opacity
// and pointer rules of the canvas groups above it. Writes the results into
// the rect transforms (rect(), screenRect(), world position = pivot).

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"

namespace zv {

// Held as weak references: the list outlives the frame it was made in, and
// an element destroyed meanwhile reads as none.
struct UIElement {
    Ref<GameObject> object;
    Ref<RectTransform> rectTransform;  // none: the element fills its parent
    Rect screenRect;                   // pixels, origin bottom-left, y up
    float pixelsPerUnit = 1;           // canvas scale times the elements' own scale (y)
    float alpha = 1;                   // product of the canvas groups above
    bool blocksRaycasts = true;        // false once a group above lets the pointer through
    // Degrees anticlockwise about the pivot, the element's own z rotation:
    // images are drawn turned by it; layout and the pointer use the upright
    // rectangle, and children are not carried round.
    float rotation = 0;
    Vec2 pivotPoint{0};  // pixels, y up
};

class UILayout {
public:
    // Lays out for a screen of the given size in pixels.
    static std::vector<UIElement> Build(const Engine& engine, const Vec2& screen);
    // The same into out, whose storage is reused from frame to frame.
    static void Build(const Engine& engine, const Vec2& screen, std::vector<UIElement>& out);

private:
    struct Frame;
    static void Visit(GameObject& go, const Rect& parentRect, const Frame& frame, bool root,
                      std::vector<UIElement>& out);
};

}  // namespace zv
