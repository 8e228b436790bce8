#pragma once
// An axis-aligned rectangle: corner (x, y), width and height. Which way y
// grows depends on the user: retained UI works bottom-up like the pointer,
// the immediate-mode GUI top-down like text.

#include "engine/base/math.h"

namespace zv {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included on the low side, excluded on the high side, so two
    // touching rectangles never both hold a point.
    bool Contains(const Vec2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace zv
