#pragma once
// DejaVu Sans baked into a texture for text in the 3D world (TextMesh).
// The texture holds coverage only, one channel (read as red), and no more
// rows than the glyphs fill. Internal to the drawing system; loaded with
// the GL context current.

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/gl.h"

namespace zv {

struct GlyphQuad {
    Vec2 min, max;      // in line heights, y up, from the pen at the baseline
    Vec2 uvMin, uvMax;  // atlas coordinates, v down the rows
};

class TextFont {
public:
    // The size the glyphs are baked at, in pixels a line.
    static constexpr float kBakePixels = 64;

    TextFont() = default;
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;
    ~TextFont();

    // Bakes the file at a fixed size into the texture; false with the reason.
    bool Load(const std::string& path, std::string& error);
    bool loaded() const { return atlas != 0; }
    GLuint texture() const { return atlas; }
    int atlasWidth() const { return width; }
    int atlasHeight() const { return height; }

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
    GLuint atlas = 0;
    int width = 0, height = 0;
    float asc = 0.8f, desc = 0.2f;
};

}  // namespace zv
