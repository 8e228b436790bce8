#pragma once
// Draws the interface's ImGui draw lists with state of its own. Every GL
// state the draw needs is set here and the state it leaves is fixed (see
// Draw), so the frame never asks the driver what is bound: in a browser
// each such question waits for the GPU process. Internal to the drawing
// system.

#include <memory>
#include <string>

#include "engine/render/gl.h"
#include "engine/render/gl_program.h"

struct ImDrawData;

namespace zv {

class GuiDraw {
public:
    GuiDraw() = default;
    GuiDraw(const GuiDraw&) = delete;
    GuiDraw& operator=(const GuiDraw&) = delete;
    ~GuiDraw() { Free(); }

    // The program and buffers; false with the reason.
    bool Init(std::string& error);
    // Frees what Init and SetAtlas made (the GL context must be current).
    void Free();
    bool ready() const { return vao != 0; }

    // Takes the font atlas, w x h pixels of (white, coverage) pairs; the
    // texture's name is what the draw lists refer to it by.
    GLuint SetAtlas(int w, int h, const unsigned char* luminanceAlpha);

    // Draws into the bound framebuffer, `scale` framebuffer pixels to an
    // interface pixel. Leaves blending, scissor, depth test and face culling
    // off, texture unit 0 active, and no program or vertex array bound.
    void Draw(const ImDrawData& data, float scale);

private:
    std::unique_ptr<GlProgram> program;  // made again by each Init
    GLint projection = -1;
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0, atlas = 0;
    // What the buffers hold room for, so that they grow rather than being
    // made again each frame.
    GLsizeiptr vertexBytes = 0, indexBytes = 0;
};

}  // namespace zv
