#pragma once
// Draws the UI with Dear ImGui draw lists, into the GUI frame the renderer
// opened: canvases on the background list (under any ImGui window), the
// OnGUI labels and adverts on the foreground list. Text is laid out here:
// lines broken at "\n" and, when wrapping, at the rectangle's width, then
// placed by the anchor.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/ui/gui.h"
#include "engine/ui/rect.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/ui_layout.h"

struct ImDrawList;
struct ImFont;

namespace zv {

struct TextLine {
    std::string_view text;
    float width = 0;
};

struct TextStyle {
    float pixelSize = 16;
    TextAnchor anchor = TextAnchor::UpperLeft;
    Color color{1, 1, 1, 1};
    bool wrap = false;
    bool bold = false;
    float lineSpacing = 1;
};

class UIPainter {
public:
    // Whether an ImGui frame is open to draw into.
    static bool FrameOpen();

    // The loaded font closest to a pixel size (the smallest at least as
    // large, else the largest), bold when asked and loaded.
    static ImFont* PickFont(float pixelSize, bool bold);
    static std::vector<TextLine> BreakLines(ImFont* font, float pixelSize, std::string_view text, float wrapWidth);

    // Rectangles here are in pixels with the origin top-left, y down.
    static void DrawText(ImDrawList* list, const Rect& rect, std::string_view text, const TextStyle& style);
    static void DrawRect(ImDrawList* list, const Rect& rect, const Color& color, float rounding = 0);

    // The canvases, for a screen of the given height (to turn y up into y down).
    static void DrawElements(ImDrawList* list, const std::vector<UIElement>& elements, float screenHeight);
    static void DrawLabels(ImDrawList* list, const std::vector<GUILabel>& labels);

    // A rectangle with y up on a screen of the given height, as y down.
    static Rect TopDown(const Rect& r, float screenHeight) {
        return Rect(r.x, screenHeight - r.yMax(), r.width, r.height);
    }
};

}  // namespace zv
