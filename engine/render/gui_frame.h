#pragma once
// The ImGui frame that the user interface draws into.
//
// Contract between the drawing system (engine/render) and the UI system
// (engine/ui):
//  - RenderSystem::Draw (priority RenderSystem::kPriority = 50) draws the
//    3D scene and then, when a display is attached, opens an ImGui frame
//    (ImGui::NewFrame). GuiFrame::IsOpen() is true from then until
//    RenderSystem::FrameEnd renders the draw data, takes screenshots and
//    shows the frame.
//  - The UI system runs its Draw after ours (an EngineSystem with a higher
//    priority, e.g. 100), draws its canvas with ImGui draw lists
//    (ImGui::GetBackgroundDrawList() or GetForegroundDrawList()) and calls
//    Engine::RunOnGUI() during its own Draw.
//  - When IsOpen() is false (headless runs, tests without a display) there
//    is no ImGui context: the UI must not call ImGui at all. It may still
//    run its layout and call RunOnGUI() so that OnGUI logic behaves the same
//    in headless runs; its drawing calls then draw nothing.
//  - ImGui coordinates are pixels of the drawable with the origin at the
//    top-left and y going down (engine input uses y up: flip with
//    DrawableHeight() - y). The drawable size is the screen size
//    (Screen::width/height) for the frame.
//  - Fonts: DejaVu Sans, regular and bold, baked at the sizes FontSizes()
//    lists (chosen by the screen's size: what the interface's text asks for). Font(px) returns the baked font nearest
//    to px (the smallest at least px, else the largest); draw with ImDrawList::AddText(font, px, ...) to get exactly
//    px. Never null while a frame is open (ImGui's own font if the TrueType file was missing, with an error in the
//    log). The TrueType files are looked for in assets/fonts, then in the system's font folders (Debian package
//    fonts-dejavu-core).

#include <vector>

struct ImFont;

namespace zv {

class GuiFrame {
public:
    static bool IsOpen();
    static int DrawableWidth();
    static int DrawableHeight();
    static ImFont* Font(float pixelSize, bool bold = false);
    // The sizes baked for this screen, in pixels, smallest first.
    static const std::vector<float>& FontSizes(bool bold = false);
    // The DejaVu Sans file found ("" if none), regular or bold.
    static const char* FontFile(bool bold = false);
};

}  // namespace zv
