#pragma once
// A text label: the text in the UI font (DejaVu Sans) at fontSize canvas
// units, in the element's colour, placed in its rectangle by alignment.
// Long lines wrap at the rectangle's width unless wrap is off; "\n" breaks
// a line. A shadow in shadowColor (drawn when its alpha is above 0) helps
// text read over the scene.
//
// In a scene: {"type": "Text", "text": "Record :0", "fontSize": 64,
//              "alignment": "MiddleCenter", "color": "#ffffff", "bold": true}

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_anchor.h"

namespace zv {

class Text : public Graphic {
public:
    Text();

    std::string text;
    int fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;
    float lineSpacing = 1;
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{3, -3};
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterTextType();

}  // namespace zv
