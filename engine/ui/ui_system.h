#pragma once
// The UI system: lays out the canvases, turns the primary pointer into
// control clicks, and draws the canvases and the immediate-mode GUI.
//
// Frame: in FrameStart (after input is read) the layout is refreshed and a
// press and a release of the primary pointer inside the same control click
// it; in Draw, after the renderer has drawn the scene and opened its GUI
// frame, the canvases are drawn, the OnGUI pass runs and its labels are
// drawn on top. Everything but the drawing also runs without a window, so
// clicks work headless with scripted input. Installed screen overlays (the
// test adverts) are drawn over the canvases and are handed the presses they
// claimed (engine/ui/screen_overlay.h). Added on demand by the UI
// components (or by a program that wants the OnGUI pass without a canvas).

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui_layout.h"

namespace zv {

class Selectable;

class UISystem : public EngineSystem {
public:
    // Above the renderer, whose Draw opens the GUI frame that this one fills.
    static constexpr int kPriority = 100;

    UISystem();
    ~UISystem() override;
    int Priority() const override { return kPriority; }
    void FrameStart() override;
    void Draw() override;
    void SceneUnloaded() override;

    // The system of the current engine, added if missing.
    static UISystem& Ensure();

    // Re-runs the layout for the current screen size (Screen::width/height).
    void Relayout();
    const std::vector<UIElement>& Elements() const { return elements; }
    // The topmost element under a screen point (pixels, y up) that catches
    // the pointer, or none.
    const UIElement* HitTest(const Vec2& point) const;
    // The interactable control that a press at the point would work, or none.
    Selectable* ControlAt(const Vec2& point) const;
    // Whether the primary pointer is over an element that catches it (or a
    // screen overlay), for game code that should ignore such touches.
    bool IsPointerOverUI() const;

    // Whether the last Draw had a GUI frame to draw into.
    bool drewLastFrame() const { return drew; }

private:
    void HandlePointer();
    void UpdateControlStates();

    std::vector<UIElement> elements;
    Ref<Selectable> pressedControl;
    bool drew = false;
};

}  // namespace zv
