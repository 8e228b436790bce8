#pragma once
// The ImGui context of the display: backends, fonts, and the frame that
// GuiFrame reports open. Internal to the drawing system.

#include <string>

#include "engine/render/gui_draw.h"

struct SDL_Window;
struct ImDrawData;

namespace zv {

class GuiLayer {
public:
    // Starts baking the fonts for a screen of this size on a worker, to run
    // while the window and its GL context open; Open waits for it (and
    // starts it for the drawable's size when nothing did).
    static void PrepareFonts(int width, int height);
    // Makes the context and loads the fonts; false with the reason.
    bool Open(SDL_Window* window, std::string& error);
    void Close();
    ~GuiLayer() { Close(); }

    void BeginFrame(int drawableWidth, int drawableHeight);
    // Ends the frame; the draw data to render (null if no frame was open).
    ImDrawData* EndFrame();
    // Renders draw data into the bound framebuffer, scaled by factor.
    void Render(ImDrawData* data, float factor);
    bool isOpen() const { return opened; }

private:
    GuiDraw draw;
    bool opened = false;
    bool frameOpen = false;
};

}  // namespace zv
