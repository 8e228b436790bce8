/*
 * Owns an offscreen picture that a scene is drawn into, with optional multisampling, and copies it
 * to memory or the window. Ensure builds the GL objects and must succeed before the rest is used.
 * Drawing then goes between BindScene and Resolve, which brings multisampled colour into the plain
 * texture. Read and BlitToScreen take their pixels from that texture, so they come after Resolve.
 * GL calls here need the owning context to be current.
 */
#include "engine/render/frame_target.h"

#include <algorithm>

namespace zv {

void FrameTarget::Free() {
    if (msFbo) glDeleteFramebuffers(1, &msFbo);
    if (msColor) glDeleteRenderbuffers(1, &msColor);
    if (msDepth) glDeleteRenderbuffers(1, &msDepth);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);
    if (depth) glDeleteRenderbuffers(1, &depth);
    // Zeroed names make a second Free harmless and stop Ensure from taking the old target for a
    // usable one.
    msFbo = msColor = msDepth = fbo = tex = depth = 0;
    w = h = msaa = 0;
}

bool FrameTarget::Ensure(int width, int height, int samples, std::string& error) {
    // Samples are compared only as multisampled or not, because msaa holds the count after
    // clamping, which can differ from the one asked for.
    if (width == w && height == h && fbo && (samples < 2 ? msaa == 0 : msaa > 0)) return true;
    Free();
    GLint maxSamples = 0, maxSize = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // The old target is already gone here, so a refused size leaves none at all.
    if (width > maxSize || height > maxSize || width < 1 || height < 1) {
        error = "a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                " is more than this GL can draw (" + std::to_string(maxSize) + " a side)";
        return false;
    }
    w = width;
    h = height;
    msaa = std::min<int>(samples, maxSamples);
    // One sample is no multisampling: requests of 0 and 1 both store 0 and take the
    // single-framebuffer path.
    if (msaa < 2) msaa = 0;

    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    // Only the framebuffer the scene is drawn into needs depth. With multisampling that is msFbo,
    // and fbo just receives resolved colour.
    if (!msaa) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && msaa) {
        glGenRenderbuffers(1, &msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor);
        // Same size and RGBA8 format as the texture: OpenGL ES 3.0 refuses a multisample resolve
        // between differing formats or rectangles.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        // Built before Free, which resets w and h to 0.
        error = "cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " frame target";
        Free();
        return false;
    }
    return true;
}

void FrameTarget::BindScene() const { glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer()); }

void FrameTarget::BindResolved() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo); }

// Without multisampling the scene is already in the texture and only the binding changes. Either
// way fbo ends up bound, so later drawing lands on the resolved picture.
void FrameTarget::Resolve() const {
    if (msaa) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    BindResolved();
}

void FrameTarget::Read(std::vector<uint8_t>& rgba) const {
    rgba.assign(size_t(w) * size_t(h) * 4, 0);
    std::vector<uint8_t> raw(rgba.size());
    // The resolved framebuffer, since glReadPixels fails on a multisampled one.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    size_t row = size_t(w) * 4;
    // GL returns the bottom row first, while rgba is filled from the top: with h 3, output row 0
    // comes from raw row 2.
    for (int y = 0; y < h; ++y) std::copy_n(&raw[size_t(h - 1 - y) * row], row, &rgba[size_t(y) * row]);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the screen has no see-through pixels
}

void FrameTarget::BlitToScreen(int sw, int sh) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // At equal size, nearest copies pixels exactly; otherwise the picture is stretched to fill sw
    // by sh, without keeping its proportions.
    glBlitFramebuffer(0, 0, w, h, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, sw == w && sh == h ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace zv
