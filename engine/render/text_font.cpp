/*
 * Turns a TrueType file into a glyph atlas and lays text out with it. Load packs the glyphs into a
 * CPU buffer, uploads the rows in use as a GL texture, and keeps each glyph's box, atlas
 * coordinates and advance divided by the line height. Layout then reads only that glyph table and
 * makes no GL calls, so before a successful Load it yields a single empty line.
 */
#include "engine/render/text_font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace zv {

namespace {

constexpr int kAtlas = 1024;  // the width, and the most rows packed into
constexpr int kFirst = 32, kCount = 224;

// Decodes one UTF-8 character; malformed bytes count as one '?'.
uint32_t NextChar(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte's high bits give the number of continuation bytes; a stray continuation byte
    // matches no pattern and becomes '?'.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return '?';
    // Keeps the lead byte's payload bits. For C3 A9, extra is 1, the mask is 0x1F and cp starts at
    // 3; the next byte gives 3 * 64 + 41 = 233.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so a newline after a cut-off character
        // still ends the line.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// The rows the packed glyphs reach (and the empty row below them), up to a
// power of two, so that each mipmap level halves whole rows as in a square.
int UsedRows(const std::vector<stbtt_packedchar>& packed) {
    int reach = 0;
    for (const stbtt_packedchar& c : packed) reach = std::max(reach, int(c.y1) + 1);
    // A reach of 300 gives 512 rows; a reach past 1024 stops at 1024, the buffer's full height.
    int rows = 1;
    while (rows < reach && rows < kAtlas) rows *= 2;
    return rows;
}

// Coverage in one channel, which the sprite shader reads as red; the
// atlas's first row is at v = 0.
GLuint Upload(const std::vector<unsigned char>& coverage, int w, int h) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed single bytes, while GL assumes 4-byte row alignment by default,
    // which would skew widths not divisible by 4. The setting stays at 1 after the call.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

}  // namespace

TextFont::~TextFont() {
    if (atlas) glDeleteTextures(1, &atlas);
}

// Each failure returns before any member is changed, so a font loaded earlier stays usable.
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
    // The two texels of padding keep linear filtering from mixing in neighbouring glyphs.
    if (!stbtt_PackBegin(&ctx, coverage.data(), kAtlas, kAtlas, 0, 2, nullptr)) {
        return error = "cannot start packing the font", false;
    }
    stbtt_PackSetOversampling(&ctx, 1, 1);
    int ok = stbtt_PackFontRange(&ctx, data.data(), 0, kBakePixels, kFirst, kCount, packed.data());
    // Ends packing before the result is checked, so the packer's memory is freed on failure too.
    stbtt_PackEnd(&ctx);
    if (!ok) return error = "the font does not fit its atlas", false;

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
    // Descent is negative, so the difference is the full height; the line gap is left out. With
    // ascent 1500 and descent -500, scale is 64 / 2000, line is 64, asc 0.75 and desc 0.25.
    float line = float(ascent - descent) * scale;
    asc = float(ascent) * scale / line;
    desc = float(-descent) * scale / line;

    const int rows = UsedRows(packed);
    glyphs.assign(kCount, Glyph{});
    for (int i = 0; i < kCount; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        // Passing rows, not kAtlas, as the height makes v fit the trimmed texture: atlas row 128
        // of 512 is v 0.25. The pen restarts at 0 for each glyph, so its box is relative to the
        // pen.
        stbtt_GetPackedQuad(packed.data(), kAtlas, rows, i, &x, &y, &q, 0);
        Glyph& g = glyphs[size_t(i)];
        // stb's y runs down from the baseline; ours runs up.
        g.min = Vec2(q.x0, -q.y1) / line;
        g.max = Vec2(q.x1, -q.y0) / line;
        // uvMin belongs to the lower left corner g.min, hence t1, the glyph's bottom row in the
        // atlas.
        g.uvMin = {q.s0, q.t1};
        g.uvMax = {q.s1, q.t0};
        g.advance = packed[size_t(i)].xadvance / line;
    }
    if (atlas) glDeleteTextures(1, &atlas);
    // The buffer is as wide as the texture, so its first rows can be uploaded as they are.
    atlas = Upload(coverage, kAtlas, rows);
    width = kAtlas;
    height = rows;
    return true;
}

// Both outputs are replaced and stay equal in length, with at least one entry: "" gives one line
// of width 0, and "a\n" gives two lines.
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
        // Keeps the table index in range: code 8364 becomes '?', which is entry 63 - 32 = 31.
        if (c < uint32_t(kFirst) || c >= uint32_t(kFirst + kCount)) c = '?';
        const Glyph& g = glyphs[c - kFirst];
        // A space adds no quad but still moves the pen, so trailing spaces count in the width.
        if (c != ' ') lines.back().push_back({g.min + Vec2(pen, 0), g.max + Vec2(pen, 0), g.uvMin, g.uvMax});
        pen += g.advance;
    }
    widths.back() = pen;
}

}  // namespace zv
