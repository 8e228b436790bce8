/*
 * Keeps one list of laid-out elements that hit testing, control tints and drawing all share. A
 * frame uses it twice: FrameStart rebuilds it before the pointer is tested against it, and Draw
 * rebuilds it again so that changes made in between are what gets painted. A click is a press
 * remembered in pressedControl and a release over the same control. Overlays get their turn before
 * the canvases' controls, and are painted after them.
 */
#include "engine/ui/ui_system.h"

#include <imgui.h>

#include "engine/base/application.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gui.h"
#include "engine/ui/screen_overlay.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_painter.h"

namespace zv {

namespace {

Vec2 ScreenSize() { return Vec2(float(Screen::width()), float(Screen::height())); }

Vec2 PointerPosition() {
    Vec3 p = Input::mousePosition();
    return Vec2(p.x, p.y);
}

// A control catches the pointer even while it is not interactable, so it still covers what lies
// beneath it. A graphic counts only as a raycast target that its state does not hide.
bool CatchesPointer(const UIElement& e) {
    if (!e.blocksRaycasts || !e.object) return false;
    Engine& engine = Engine::Get();
    auto& graphics = engine.ComponentsOfType<Graphic>();
    auto& controls = engine.ComponentsOfType<Selectable>();
    for (auto& c : e.object->Components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        if (auto* g = graphics.Cast(*c); g && g->raycastTarget && !g->stateHidden()) return true;
        if (controls.Cast(*c)) return true;
    }
    return false;
}

// The control an element belongs to: its own, or the nearest above it.
Selectable* OwningControl(GameObject& go) {
    auto& controls = Engine::Get().ComponentsOfType<Selectable>();
    for (Transform* t = &go.transform(); t; t = t->parent()) {
        for (auto& c : t->gameObject().Components()) {
            auto* s = controls.Cast(*c);
            if (s && s->IsAlive() && s->enabled()) return s;
        }
        if (t->gameObject().GetComponent<Canvas>() && !t->parent()) break;
    }
    return nullptr;
}

}  // namespace

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

UISystem& UISystem::Ensure() { return Engine::Get().GetOrAddSystem<UISystem>(); }

void UISystem::Relayout() { UILayout::Build(Engine::Get(), ScreenSize(), elements); }

void UISystem::FrameStart() {
    Relayout();
    for (const auto& overlay : ScreenOverlays::All()) {
        overlay->Refresh(ScreenSize());
        overlay->HandlePointer(Input::CapturedPointer());
    }
    HandlePointer();
    UpdateControlStates();
}

// The OnGUI pass runs even with no GUI frame open; only the painting depends on drew.
void UISystem::Draw() {
    Relayout();
    UpdateControlStates();
    drew = UIPainter::FrameOpen();
    float screenHeight = float(Screen::height());
    if (drew) UIPainter::DrawElements(ImGui::GetBackgroundDrawList(), elements, screenHeight);
    for (const auto& overlay : ScreenOverlays::All()) {
        overlay->Refresh(ScreenSize());
        if (drew) overlay->Draw(ImGui::GetForegroundDrawList());
    }
    GUI::BeginPass();
    Engine::Get().RunOnGUI();
    if (drew) UIPainter::DrawLabels(ImGui::GetForegroundDrawList(), GUI::Labels());
}

void UISystem::SceneUnloaded() {
    pressedControl = nullptr;
    elements.clear();
}

// Elements are in drawing order, so walking backwards meets the topmost first. The result points
// into elements and is good only until the next layout or unload.
const UIElement* UISystem::HitTest(const Vec2& point) const {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (it->screenRect.Contains(point) && CatchesPointer(*it)) return &*it;
    }
    return nullptr;
}

Selectable* UISystem::ControlAt(const Vec2& point) const {
    const UIElement* hit = HitTest(point);
    if (!hit) return nullptr;
    Selectable* s = OwningControl(*hit->object);
    // A control that is not interactable yields none; the search does not fall through to controls
    // underneath.
    return s && s->IsInteractable() ? s : nullptr;
}

namespace {
bool OnOverlay(const Vec2& p) {
    for (const auto& overlay : ScreenOverlays::All()) {
        if (overlay->HitTest(p)) return true;
    }
    return false;
}
}  // namespace

bool UISystem::IsPointerOverUI() const {
    Vec2 p = PointerPosition();
    return OnOverlay(p) || HitTest(p) != nullptr;
}

// Presses on an overlay never get here (the overlay claims them); a press
// that began beneath an advert which then came up is let go over it and
// works nothing.
void UISystem::HandlePointer() {
    Vec2 p = PointerPosition();
    if (Input::GetMouseButtonDown(0)) pressedControl = ControlAt(p);
    if (Input::GetMouseButtonUp(0)) {
        Selectable* pressed = pressedControl.Get();
        // Forgotten before the click runs, so whatever the click sets off finds no press pending.
        pressedControl = nullptr;
        if (pressed && ControlAt(p) == pressed && !OnOverlay(p)) pressed->OnPointerClick();
    }
}

void UISystem::UpdateControlStates() {
    Selectable* held = Input::GetMouseButton(0) ? pressedControl.Get() : nullptr;
    // The hit test is needed only while a control is held. Sliding off it clears pressed, and
    // sliding back with the button still down sets it again.
    Selectable* over = held ? ControlAt(PointerPosition()) : nullptr;
    auto& controls = Engine::Get().ComponentsOfType<Selectable>();
    for (const UIElement& e : elements) {
        if (!e.object) continue;
        for (auto& c : e.object->Components()) {
            auto* s = controls.Cast(*c);
            if (!s || !s->IsAlive()) continue;
            bool interactable = s->IsInteractable();
            s->pressed = interactable && s == held && s == over;
            if (Graphic* g = s->GraphicToTint()) {
                g->SetStateTint(!interactable ? s->disabledColor : s->pressed ? s->pressedColor : s->normalColor);
            }
        }
    }
}

}  // namespace zv
