#pragma once
// Where text sits inside its rectangle: nine anchors, upper-left to
// lower-right. Shared by retained text labels and immediate-mode labels.

#include <string>

#include "engine/core/load_context.h"

namespace zv {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// 0 left, 0.5 centre, 1 right.
float HorizontalFraction(TextAnchor anchor);
// 0 top, 0.5 middle, 1 bottom (measured downwards, as text is laid out).
float VerticalFractionFromTop(TextAnchor anchor);
const char* TextAnchorName(TextAnchor anchor);

// In files: "MiddleCenter" (the names above) or the number 0..8.
template <>
struct FieldCodec<TextAnchor> {
    static std::string Read(const nlohmann::json& j, TextAnchor& out, LoadContext&);
};

}  // namespace zv
