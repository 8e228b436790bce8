/*
 * Reads an image's fill settings from scene files and works out which part of its rectangle
 * remains drawn.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/core/registry.h"

namespace zv {

std::string FieldCodec<FillMethod>::Read(const nlohmann::json& j, FillMethod& out, LoadContext&) {
    if (j == "Horizontal" || j == 0) {
        out = FillMethod::Horizontal;
    } else if (j == "Vertical" || j == 1) {
        out = FillMethod::Vertical;
    } else {
        return "expected \"Horizontal\" or \"Vertical\"";
    }
    return {};
}

// A named struct rather than a lambda, so that Image can befriend it and let it bind the private
// fill.
struct ImageFields {
    static void Describe(TypeBuilder<Image>& t) {
        t.Base<Graphic>()
            .Field("fillAmount", &Image::fill)
            .Field("fillMethod", &Image::fillMethod)
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("cornerRadius", &Image::cornerRadius);
    }
};

void RegisterImageType() { RegisterType<Image>("Image", ImageFields::Describe); }

// Clamped on reading too, because a scene file writes the field directly, past SetFillAmount.
float Image::fillAmount() const { return std::isnan(fill) ? 0.0f : Clamp01(fill); }

void Image::SetFillAmount(float amount) { fill = std::isnan(amount) ? 0.0f : Clamp01(amount); }

Rect Image::FilledPart(const Rect& full) const {
    float f = fillAmount();
    Rect r = full;
    if (fillMethod == FillMethod::Horizontal) {
        r.width = full.width * f;
        // Shifting the corner keeps the far edge fixed: x 10, width 200 and fill 0.25 leave width
        // 50 starting at x 160.
        if (fillOrigin == 1) r.x = full.xMax() - r.width;
    } else {
        r.height = full.height * f;
        if (fillOrigin == 1) r.y = full.yMax() - r.height;
    }
    return r;
}

}  // namespace zv
