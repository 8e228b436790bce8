#pragma once
// An offscreen picture to draw a frame into: multisampled colour and depth
// (anti-aliasing), resolved into a plain colour texture that screenshots
// read and the window shows. Internal to the drawing system.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl.h"

namespace zv {

class FrameTarget {
public:
    ~FrameTarget() { Free(); }
    // (Re)makes the target when the size changed; false with the reason.
    bool Ensure(int width, int height, int samples, std::string& error);
    void Free();
    // Binds the framebuffer to draw the scene into.
    void BindScene() const;
    // Multisampled picture into the resolved one, which is then bound.
    void Resolve() const;
    void BindResolved() const;
    // RGBA rows from the top of the resolved picture.
    void Read(std::vector<uint8_t>& rgba) const;
    void BlitToScreen(int screenWidth, int screenHeight) const;

    int width() const { return w; }
    int height() const { return h; }
    int samples() const { return msaa; }
    GLuint resolvedFramebuffer() const { return fbo; }
    // The framebuffer BindScene binds.
    GLuint sceneFramebuffer() const { return msaa ? msFbo : fbo; }

private:
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint fbo = 0, tex = 0, depth = 0;
    int w = 0, h = 0, msaa = 0;
};

}  // namespace zv
