/*
 * Bakes a font file into a glyph atlas and then lays out strings from the stored metrics. Load
 * packs the characters from 32 to 255 and divides their boxes and advances by the line height, so
 * Layout works in line heights whatever size the text is drawn at. Layout decodes UTF-8 and moves
 * a pen along; before a successful Load it returns one empty line.
 */
#include "engine/render/text_font.h"

#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace zv {

namespace {

constexpr int kAtlas = 1024;
constexpr float kBakePx = 64;
constexpr int kFirst = 32, kCount = 224;

// Decodes one UTF-8 character; malformed bytes count as one '?'.
uint32_t NextChar(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many bytes follow. For C3 A9, C3 means one more, the mask 0x1F
    // leaves 3, and (3 << 6) | 0x29 is 0xE9 = 233.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return '?';
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so it is decoded next as a character of
        // its own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

// Members change only after the last error return, so a file that is refused leaves the font as it
// was.
bool TextFont::Load(const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return error = "cannot read the font " + path, false;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        return error = path + " is not a TrueType font", false;
    }
    std::vector<unsigned char> coverage(size_t(kAtlas) * kAtlas);
    std::vector<stbtt_packedchar> packed(kCount);
    stbtt_pack_context ctx;
    // The 2 is the padding in pixels between glyphs, so that filtered sampling does not pick up a
    // neighbour.
    if (!stbtt_PackBegin(&ctx, coverage.data(), kAtlas, kAtlas, 0, 2, nullptr)) {
        return error = "cannot start packing the font", false;
    }
    stbtt_PackSetOversampling(&ctx, 1, 1);
    int ok = stbtt_PackFontRange(&ctx, data.data(), 0, kBakePx, kFirst, kCount, packed.data());
    stbtt_PackEnd(&ctx);
    if (!ok) return error = "the font does not fit its atlas", false;

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, kBakePx);
    float line = float(ascent - descent) * scale;
    // The font's descent is normally negative, hence the sign change below; the two shares add up
    // to 1.
    asc = float(ascent) * scale / line;
    desc = float(-descent) * scale / line;

    glyphs.assign(kCount, Glyph{});
    for (int i = 0; i < kCount; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed.data(), kAtlas, kAtlas, i, &x, &y, &q, 0);
        Glyph& g = glyphs[size_t(i)];
        // stb's y runs down from the baseline; ours runs up.
        g.min = Vec2(q.x0, -q.y1) / line;
        g.max = Vec2(q.x1, -q.y0) / line;
        // stb's t runs down and v runs up, so t1 = 0.25 becomes v = 0.75.
        g.uvMin = {q.s0, 1 - q.t1};
        g.uvMax = {q.s1, 1 - q.t0};
        g.advance = packed[size_t(i)].xadvance / line;
    }
    atlas = std::make_shared<Texture>(kAtlas, kAtlas, "text atlas");
    auto& px = atlas->pixels();
    for (size_t i = 0; i < coverage.size(); ++i) {
        px[i * 4 + 0] = coverage[i];
        px[i * 4 + 1] = coverage[i];
        px[i * 4 + 2] = coverage[i];
        px[i * 4 + 3] = coverage[i];
    }
    atlas->wrap = Texture::Wrap::Clamp;
    atlas->Touch();
    return true;
}

void TextFont::Layout(const std::string& text, std::vector<std::vector<GlyphQuad>>& lines,
                      std::vector<float>& widths) const {
    lines.assign(1, {});
    widths.assign(1, 0);
    if (glyphs.empty()) return;
    float pen = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t c = NextChar(text, i);
        if (c == '\n') {
            widths.back() = pen;
            lines.emplace_back();
            widths.push_back(0);
            pen = 0;
            continue;
        }
        if (c < uint32_t(kFirst) || c >= uint32_t(kFirst + kCount)) c = '?';
        const Glyph& g = glyphs[c - kFirst];
        // A space gets no quad and only moves the pen.
        if (c != ' ') lines.back().push_back({g.min + Vec2(pen, 0), g.max + Vec2(pen, 0), g.uvMin, g.uvMax});
        pen += g.advance;
    }
    widths.back() = pen;
}

}  // namespace zv
