/*
 * Records labels into one shared list that BeginPass empties.
 */
#include "engine/ui/gui.h"

namespace zv {

Color GUI::color{1, 1, 1, 1};

namespace {
std::vector<GUILabel>& Recorded() {
    static std::vector<GUILabel> labels;
    return labels;
}
}  // namespace

void GUI::Label(const Rect& position, const std::string& text, const GUIStyle& style) {
    // The current colour is copied into the label, so later changes to it affect only later
    // labels.
    Recorded().push_back({position, text, style, color});
}

void GUI::Label(const Rect& position, const std::string& text) {
    GUIStyle style;
    style.normal.textColor = Color(1, 1, 1, 1);
    Label(position, text, style);
}

const std::vector<GUILabel>& GUI::Labels() { return Recorded(); }

void GUI::BeginPass() {
    Recorded().clear();
    color = Color(1, 1, 1, 1);
}

}  // namespace zv
