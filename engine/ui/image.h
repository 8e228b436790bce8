#pragma once
// A filled rectangle in the element's colour, optionally with rounded
// corners. The fill amount (0..1, held within that range) draws only part
// of it: horizontally from the left edge (fillOrigin 0) or the right (1),
// or vertically from the bottom (0) or the top (1). Progress and loading
// bars are images whose fill the game sets. An image whose object is turned
// about z is drawn turned about its pivot (without rounded corners); layout
// and the pointer keep to the upright rectangle.
//
// In a scene: {"type": "Image", "color": "#ffcc00", "fillAmount": 0.25,
//              "fillMethod": "Horizontal", "fillOrigin": 0, "cornerRadius": 12}

#include "engine/core/load_context.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace zv {

enum class FillMethod { Horizontal = 0, Vertical = 1 };

template <>
struct FieldCodec<FillMethod> {
    static std::string Read(const nlohmann::json& j, FillMethod& out, LoadContext&);
};

class Image : public Graphic {
public:
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    // Canvas units; at most half the shorter side is used.
    float cornerRadius = 0;

    float fillAmount() const;
    // Values outside 0..1 are held at the nearer end; not-a-number reads as 0.
    void SetFillAmount(float amount);

    // The part of a full rectangle (y up) that the fill leaves drawn.
    Rect FilledPart(const Rect& full) const;

private:
    friend struct ImageFields;
    float fill = 1;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterImageType();

}  // namespace zv
