/*
 * Turns anchors, pivot, offset and size into a plain rectangle, working from the parent's
 * rectangle alone and storing nothing.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_system.h"

namespace zv {

void RegisterRectTransformType() {
    RegisterType<RectTransform>("RectTransform", [](TypeBuilder<RectTransform>& t) {
        t.Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot)
            .Field("anchoredPosition", &RectTransform::anchoredPosition)
            .Field("sizeDelta", &RectTransform::sizeDelta);
    });
}

// Example: in a 1080 x 1920 parent at the origin, anchors (0, 1) and (1, 1), pivot (0.5, 1),
// position (0, -40) and size delta (0, 120) give size 1080 x 120, pivot (540, 1880) and corner (0,
// 1760).
Rect RectTransform::Place(const Rect& parent, const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& pivot,
                          const Vec2& anchoredPosition, const Vec2& sizeDelta) {
    Vec2 boxMin = parent.min() + anchorMin * parent.size();
    Vec2 boxMax = parent.min() + anchorMax * parent.size();
    Vec2 size = (boxMax - boxMin) + sizeDelta;
    Vec2 pivotAt = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
    Vec2 corner = pivotAt - pivot * size;
    return {corner.x, corner.y, size.x, size.y};
}

void RectTransform::Awake() { UISystem::Ensure(); }

}  // namespace zv
