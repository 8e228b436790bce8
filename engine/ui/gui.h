#pragma once
// The immediate-mode GUI: drawing calls made from Component::OnGUI, in
// screen pixels with the origin at the top-left corner and y going down.
// The UI system runs the OnGUI pass once per frame after the retained UI
// and draws what it recorded on top of everything. Labels are recorded
// even without a window, so the pass can be checked headless.
//
//   GUIStyle style;
//   style.alignment = TextAnchor::UpperLeft;
//   style.fontSize = Screen::height() * 2 / 100;
//   style.normal.textColor = Color(1, 1, 1, 1);
//   GUI::Label(Rect(0, 0, Screen::width(), style.fontSize), text, style);

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/ui/rect.h"
#include "engine/ui/text_anchor.h"

namespace zv {

struct GUIStyleState {
    Color textColor{0, 0, 0, 1};
};

class GUIStyle {
public:
    // The size used when fontSize is 0, in pixels.
    static constexpr int kDefaultFontSize = 16;

    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 0;
    bool wordWrap = false;
    bool bold = false;
    GUIStyleState normal;

    int EffectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
};

struct GUILabel {
    Rect rect;  // pixels, top-left origin
    std::string text;
    GUIStyle style;
    Color tint{1, 1, 1, 1};  // GUI::color at the time of the call
};

class GUI {
public:
    static void Label(const Rect& position, const std::string& text, const GUIStyle& style);
    // With the default label style: white text, upper left.
    static void Label(const Rect& position, const std::string& text);

    // Multiplies the colour of what is drawn afterwards in this pass.
    static Color color;

    // The labels recorded since the pass began, in call order.
    static const std::vector<GUILabel>& Labels();
    // Called by the UI system around the OnGUI pass.
    static void BeginPass();
};

}  // namespace zv
