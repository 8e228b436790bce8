// The 3D text's font atlas: each glyph's box in the texture holds that
// glyph as the font file draws it at the atlas's size, from the first
// packed character to the last (the end of Latin-1), in both faces.

#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/render/text_font.h"
#include "tests/render/drawing_fixture.h"

namespace zv::test {
namespace {

// One byte a texel (the coverage, read as red), the texture's first row first.
std::vector<uint8_t> ReadTexture(GLuint texture, int w, int h) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    std::vector<uint8_t> red(size_t(w) * size_t(h));
    for (size_t i = 0; i < red.size(); ++i) red[i] = rgba[i * 4];
    return red;
}

std::string Utf8(uint32_t c) {
    if (c < 0x80) return std::string(1, char(c));
    return {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
}

TEST_F(Drawing, TextAtlasHoldsEachGlyphAsTheFontDrawsIt) {
    ASSERT_TRUE(Open(true));  // a GL context, no window
    for (bool bold : {false, true}) {
        const std::string path = GuiFrame::FontFile(bold);
        ASSERT_FALSE(path.empty());
        TextFont font;
        std::string error;
        ASSERT_TRUE(font.Load(path, error)) << error;
        const int w = font.atlasWidth(), h = font.atlasHeight();
        const std::vector<uint8_t> texels = ReadTexture(font.texture(), w, h);

        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        stbtt_fontinfo info;
        ASSERT_TRUE(stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0)));
        const float scale = stbtt_ScaleForPixelHeight(&info, TextFont::kBakePixels);
        for (uint32_t c : {0x21u, 0x4Du, 0x67u, 0x7Eu, 0xC6u, 0xFDu, 0xFEu, 0xFFu}) {
            SCOPED_TRACE(std::string(bold ? "bold " : "regular ") + Utf8(c));
            std::vector<std::vector<GlyphQuad>> lines;
            std::vector<float> widths;
            font.Layout(Utf8(c), lines, widths);
            ASSERT_EQ(lines.size(), 1u);
            ASSERT_EQ(lines[0].size(), 1u);
            const GlyphQuad& q = lines[0][0];
            // Its box in texels; v runs down the atlas's rows.
            const int x0 = int(std::lround(q.uvMin.x * float(w))), x1 = int(std::lround(q.uvMax.x * float(w)));
            const int y0 = int(std::lround(q.uvMax.y * float(h))), y1 = int(std::lround(q.uvMin.y * float(h)));
            ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h) << x0 << "," << y0 << " to " << x1 << "," << y1;
            int gw = 0, gh = 0, xoff = 0, yoff = 0;
            unsigned char* glyph = stbtt_GetCodepointBitmap(&info, scale, scale, int(c), &gw, &gh, &xoff, &yoff);
            ASSERT_TRUE(glyph);
            EXPECT_EQ(x1 - x0, gw);
            EXPECT_EQ(y1 - y0, gh);
            int differing = 0, covered = 0;
            for (int y = 0; y < std::min(gh, y1 - y0); ++y) {
                for (int x = 0; x < std::min(gw, x1 - x0); ++x) {
                    const uint8_t want = glyph[y * gw + x];
                    differing += texels[size_t(y0 + y) * size_t(w) + size_t(x0 + x)] != want;
                    covered += want > 0;
                }
            }
            stbtt_FreeBitmap(glyph, nullptr);
            EXPECT_GT(covered, 20);
            EXPECT_EQ(differing, 0);
        }
    }
}

}  // namespace
}  // namespace zv::test
