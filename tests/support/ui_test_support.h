#pragma once
// Shared helpers for the UI tests: pointer presses through the input system
// as a player would make them and a headless GUI context for drawing tests;
// scenes from JSON text come from scene_text.h.

#include <gtest/gtest.h>

#include <string>

#include <imgui.h>

#include "engine/base/application.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_painter.h"
#include "tests/support/scene_text.h"

namespace zv::test {

// A GUI context with a 540x960 display and its font atlas built, as the
// renderer would set it up; ends an open frame and goes with the scope.
class GuiContext {
public:
    GuiContext() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(540, 960);
        io.DeltaTime = 1.0f / 60;
        unsigned char* pixels;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~GuiContext() {
        if (UIPainter::FrameOpen()) ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(540, 960);
        engine.GetOrAddSystem<InputSystem>();
    }
    void TearDown() override { Screen::SetSize(540, 960); }

    void Push(InputEvent::Type type, Vec2 at) {
        InputEvent e;
        e.type = type;
        e.position = at;
        engine.GetSystem<InputSystem>()->Push(e);
    }
    // Press in one frame and release in the next.
    void Tap(Vec2 down, Vec2 up) {
        Push(InputEvent::Type::PointerDown, down);
        engine.Frame(1.0f / 60);
        Push(InputEvent::Type::PointerMove, up);
        Push(InputEvent::Type::PointerUp, up);
        engine.Frame(1.0f / 60);
    }
    void Tap(Vec2 at) { Tap(at, at); }

    Engine engine;
};

}  // namespace zv::test
