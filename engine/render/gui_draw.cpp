/*
 * Turns ImGui draw data into GL calls. Init builds the program, a vertex array and two buffers
 * without storage; SetAtlas adds the font texture; Draw streams each draw list through the same
 * two buffers and issues one scissored call per visible command. SetAtlas has to follow Init,
 * since Init starts with Free, which deletes the atlas too.
 */
#include "engine/render/gui_draw.h"

#include <cstddef>
#include <cstdint>

#include <imgui.h>

#include "engine/render/shaders.h"

namespace zv {

namespace {

// ImGui can be built with 16 or 32 bit indices, so the GL type follows the size of ImDrawIdx.
constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

// Interface pixels (y down from the top left of the display) to clip space.
void Orthographic(const ImDrawData& data, float m[16]) {
    const float left = data.DisplayPos.x, right = left + data.DisplaySize.x;
    const float top = data.DisplayPos.y, bottom = top + data.DisplaySize.y;
    for (int i = 0; i < 16; ++i) m[i] = 0;
    // Column-major, with the translation in m[12] and m[13]. For a 1080x1920 display at (0, 0),
    // m[0] = 2/1080 and m[12] = -1 take x 0..1080 to -1..1, while m[5] = -2/1920 and m[13] = 1
    // take y 0..1920 to 1..-1, which flips it.
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -1.0f;
    m[12] = (right + left) / (left - right);
    m[13] = (top + bottom) / (bottom - top);
    m[15] = 1.0f;
}

}  // namespace

bool GuiDraw::Init(std::string& error) {
    Free();
    program = std::make_unique<GlProgram>();
    if (!program->Build("interface", shaders::kGuiVertex, shaders::kGuiFragment, error)) {
        program.reset();
        return false;
    }
    projection = program->Loc("uProjection");
    program->Use();
    program->Set("uAtlas", 0);
    glUseProgram(0);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // The vertex array records this index buffer binding but not the GL_ARRAY_BUFFER one, which is
    // why Draw binds only the vertex buffer again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const GLsizei stride = sizeof(ImDrawVert);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(3);
    // Normalised, so colour bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    vertexBytes = indexBytes = 0;
    return true;
}

void GuiDraw::Free() {
    if (atlas) glDeleteTextures(1, &atlas);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
    // Zeroed names make a second Free do nothing and turn ready() false.
    atlas = vao = vertexBuffer = indexBuffer = 0;
    program.reset();
    vertexBytes = indexBytes = 0;
}

GLuint GuiDraw::SetAtlas(int w, int h, const unsigned char* luminanceAlpha) {
    if (!atlas) glGenTextures(1, &atlas);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Rows are w * 2 bytes with no padding. At w = 513 that is 1026 bytes, and the default
    // alignment of 4 would make GL step 1028.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, w, h, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, luminanceAlpha);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return atlas;
}

void GuiDraw::Draw(const ImDrawData& data, float scale) {
    const int width = int(data.DisplaySize.x * scale), height = int(data.DisplaySize.y * scale);
    if (!ready() || width <= 0 || height <= 0 || data.CmdListsCount == 0) return;
    // Straight alpha over the picture; the interface is flat, in draw order.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has factors of its own so that an opaque target stays opaque: 0.5 drawn over 1 gives
    // 0.5 + 1 * 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    float m[16];
    Orthographic(data, m);
    program->Use();
    glUniformMatrix4fv(projection, 1, GL_FALSE, m);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    const ImVec2 origin = data.DisplayPos;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        const GLsizeiptr vBytes = GLsizeiptr(list.VtxBuffer.Size) * GLsizeiptr(sizeof(ImDrawVert));
        const GLsizeiptr iBytes = GLsizeiptr(list.IdxBuffer.Size) * GLsizeiptr(sizeof(ImDrawIdx));
        // Storage only grows; a smaller list overwrites the front of it. GL keeps command order,
        // so earlier draws still use the data they were issued with.
        if (vBytes > vertexBytes) glBufferData(GL_ARRAY_BUFFER, vertexBytes = vBytes, nullptr, GL_STREAM_DRAW);
        if (iBytes > indexBytes) glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes = iBytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, vBytes, list.VtxBuffer.Data);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, iBytes, list.IdxBuffer.Data);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) continue;  // the game adds none
            // The clip rectangle in framebuffer pixels, y up.
            const float x0 = (cmd.ClipRect.x - origin.x) * scale, y0 = (cmd.ClipRect.y - origin.y) * scale;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale, y1 = (cmd.ClipRect.w - origin.y) * scale;
            // An empty rectangle draws nothing, and a negative size would be a GL error.
            if (x1 <= x0 || y1 <= y0) continue;
            // GL measures the scissor from the bottom: with height 1920, a clip from y 100 to 300
            // starts at 1920 - 300 = 1620 and is 200 high.
            glScissor(int(x0), int(float(height) - y1), int(x1 - x0), int(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // IdxOffset counts indices while GL wants bytes, so offset 6 becomes 12 with 16 bit
            // indices.
            glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), kIndexType,
                           reinterpret_cast<void*>(uintptr_t(cmd.IdxOffset) * sizeof(ImDrawIdx)));
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace zv
