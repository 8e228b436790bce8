/*
 * Turns an anchor into layout fractions or a name, and reads one from JSON. All of it relies on
 * the enum running row by row, three to a row, with kNames in the same order.
 */
#include "engine/ui/text_anchor.h"

#include <nlohmann/json.hpp>

namespace zv {

namespace {
constexpr const char* kNames[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
constexpr int kCount = 9;
}  // namespace

// The column is the remainder by 3: LowerCenter is 7, and 7 % 3 = 1 gives 0.5.
float HorizontalFraction(TextAnchor anchor) { return float(int(anchor) % 3) * 0.5f; }

// The row is the quotient: 7 / 3 = 2 gives 1, the bottom.
float VerticalFractionFromTop(TextAnchor anchor) { return float(int(anchor) / 3) * 0.5f; }

const char* TextAnchorName(TextAnchor anchor) {
    int i = int(anchor);
    return i >= 0 && i < kCount ? kNames[i] : "?";
}

std::string FieldCodec<TextAnchor>::Read(const nlohmann::json& j, TextAnchor& out, LoadContext&) {
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        // Checked at 64 bits, before the cast, so a huge number cannot be narrowed into a valid
        // anchor.
        if (v < 0 || v >= kCount) return "expected a text anchor 0..8";
        out = TextAnchor(v);
        return {};
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        for (int i = 0; i < kCount; ++i) {
            if (s == kNames[i]) {
                out = TextAnchor(i);
                return {};
            }
        }
        return "unknown text anchor '" + s + "' (expected UpperLeft, MiddleCenter, LowerRight, ...)";
    }
    return "expected a text anchor name such as \"MiddleCenter\"";
}

}  // namespace zv
