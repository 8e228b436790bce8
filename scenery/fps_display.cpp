/*
 * Keeps a running average of the frame time in Update and draws it as one line of text in OnGUI.
 */
#include "scenery/fps_display.h"

#include <fmt/format.h>

#include <locale>

#include "engine/base/application.h"
#include "engine/base/display_locale.h"
#include "engine/base/time.h"
#include "engine/core/registry.h"
#include "engine/ui/gui.h"

namespace zv {

void RegisterFPSDisplayType() { RegisterType<FPSDisplay>("FPSDisplay"); }

// Each frame closes a tenth of the gap: from 0.020 s, one 0.030 s frame gives 0.021 s. The average
// climbs from 0, so the first readings show too high a frame rate.
void FPSDisplay::Update() { deltaTime += (Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSDisplay::Text() const {
    // The player's number format decides the decimal mark.
    return fmt::format(DisplayLocale::Get(), "{0:.1Lf} ms ({1:.0Lf} fps)", deltaTime * 1000.0f, 1.0f / deltaTime);
}

void FPSDisplay::OnGUI() {
    int w = Screen::width();
    // Integer division drops the remainder: a height of 1080 gives 2160 / 100 = 21.
    int size = FontSize(Screen::height());
    GUIStyle style;
    style.alignment = TextAnchor::UpperLeft;
    style.fontSize = size;
    style.normal.textColor = Color(1, 1, 1, 1);
    GUI::Label(Rect(0, 0, float(w), float(size)), Text(), style);
}

}  // namespace zv
