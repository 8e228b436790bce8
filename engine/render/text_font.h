#pragma once
// DejaVu Sans baked into a texture for text in the 3D world (TextMesh).
// Internal to the drawing system.

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/texture.h"

namespace zv {

struct GlyphQuad {
    Vec2 min, max;      // in line heights, y up, from the pen at the baseline
    Vec2 uvMin, uvMax;  // atlas coordinates, v up
};

class TextFont {
public:
    // Bakes the file at a fixed size; false with the reason.
    bool Load(const std::string& path, std::string& error);
    bool loaded() const { return atlas != nullptr; }
    const TexturePtr& texture() const { return atlas; }

    // Lays out UTF-8 text (Latin-1 characters; others show as '?'), one
    // line per '\n', in units of the line height; returns the quads and each
    // line's width.
    void Layout(const std::string& text, std::vector<std::vector<GlyphQuad>>& lines, std::vector<float>& widths) const;
    // Ascent and descent of a line, in line heights.
    float ascent() const { return asc; }
    float descent() const { return desc; }

private:
    struct Glyph {
        Vec2 min, max, uvMin, uvMax;
        float advance = 0;
    };
    std::vector<Glyph> glyphs;  // characters 32..255
    TexturePtr atlas;
    float asc = 0.8f, desc = 0.2f;
};

}  // namespace zv
