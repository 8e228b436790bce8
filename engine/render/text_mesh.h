#pragma once
// Text standing in the 3D world (a label on a cube), drawn in the object's
// x-y plane so that it reads from a camera looking along +z.
//   {"type": "TextMesh", "text": "25", "characterSize": 0.5, "color": "#ffffff",
//    "anchor": "middleCenter", "alignment": "center", "bold": true}
// characterSize is the height of a line in the object's units. Anchor: which
// point of the text block sits at the object (upperLeft ... lowerRight).
// The font is DejaVu Sans (see gui_frame.h for where it is looked for).

#include <string>

#include "engine/base/math.h"
#include "engine/core/load_context.h"
#include "engine/render/renderer.h"

namespace zv {

class TextMesh : public Renderer {
public:
    enum class Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    enum class Alignment { Left, Center, Right };

    std::string text;
    float characterSize = 1;
    float lineSpacing = 1;
    Color color{1, 1, 1, 1};
    Anchor anchor = Anchor::MiddleCenter;
    Alignment alignment = Alignment::Center;
    bool bold = false;
};

template <>
struct FieldCodec<TextMesh::Anchor> {
    static std::string Read(const nlohmann::json& j, TextMesh::Anchor& out, LoadContext&);
};
template <>
struct FieldCodec<TextMesh::Alignment> {
    static std::string Read(const nlohmann::json& j, TextMesh::Alignment& out, LoadContext&);
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterTextMeshType();

}  // namespace zv
