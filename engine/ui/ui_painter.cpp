/*
 * Draws laid-out elements and immediate-mode labels into an ImGui draw list. DrawElements takes
 * the elements in the order given, so later ones cover earlier ones, and passes their images and
 * texts to DrawImage and DrawLabel, which work from the y-up layout and flip it to ImGui's y-down
 * screen. Text from both kinds of UI ends in DrawText, which picks a font, breaks the text into
 * lines and places them by anchor.
 */
#include "engine/ui/ui_painter.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/gui_frame.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace zv {

namespace {

ImU32 ToImColor(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)));
}

Color Multiply(const Color& a, const Color& b, float alpha = 1) {
    return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha);
}

// Goes by the font's configured name, so a bold face loaded under a name without "Bold" counts as
// regular.
bool IsBoldFont(const ImFont* f) { return f->ConfigData && std::strstr(f->ConfigData->Name, "Bold") != nullptr; }

// Rounds to the nearest whole pixel, halves upwards: 2.5 gives 3, -2.5 gives -2.
float Snap(float v) { return std::floor(v + 0.5f); }

// The rectangle (y up) turned by degrees about a point, as a quad on the
// y-down screen. Turned corners are not rounded.
void DrawTurnedRect(ImDrawList* list, const Rect& r, float degrees, const Vec2& about, float screenHeight,
                    const Color& c) {
    const float a = glm::radians(degrees), cs = std::cos(a), sn = std::sin(a);
    // Turns the corner while y still points up and flips only the result, which keeps positive
    // degrees anticlockwise on screen: at 90 degrees a corner 10 to the right of the pivot ends 10
    // above it.
    auto corner = [&](float x, float y) {
        Vec2 d(x - about.x, y - about.y);
        Vec2 p(about.x + d.x * cs - d.y * sn, about.y + d.x * sn + d.y * cs);
        return ImVec2(p.x, screenHeight - p.y);
    };
    list->AddQuadFilled(corner(r.x, r.y), corner(r.xMax(), r.y), corner(r.xMax(), r.yMax()), corner(r.x, r.yMax()),
                        ToImColor(c));
}

void DrawImage(ImDrawList* list, const Image& image, const UIElement& e, float screenHeight) {
    Color c = Multiply(image.color, image.stateTint(), e.alpha);
    if (c.a <= 0) return;
    // Cut from the upright rectangle before any turning, so a partly filled image still turns
    // about the element's pivot.
    Rect part = image.FilledPart(e.screenRect);
    if (part.width <= 0 || part.height <= 0) return;
    // A negligible angle takes the upright path, which can round corners. So does a NaN or
    // infinite one, which would ruin the quad's corners.
    if (std::abs(e.rotation) > 1e-3f && std::isfinite(e.rotation)) {
        DrawTurnedRect(list, part, e.rotation, e.pivotPoint, screenHeight, c);
        return;
    }
    UIPainter::DrawRect(list, UIPainter::TopDown(part, screenHeight), c, image.cornerRadius * e.pixelsPerUnit);
}

void DrawLabel(ImDrawList* list, const Text& text, const UIElement& e, float screenHeight) {
    Color c = Multiply(text.color, text.stateTint(), e.alpha);
    if (c.a <= 0 || text.text.empty() || text.fontSize <= 0) return;
    TextStyle style;
    // Font size follows the layout scale: 36 units at 1.5 pixels per unit are drawn at 54 pixels.
    style.pixelSize = float(text.fontSize) * e.pixelsPerUnit;
    style.anchor = text.alignment;
    style.wrap = text.wrap;
    style.bold = text.bold;
    style.lineSpacing = text.lineSpacing;
    Rect r = UIPainter::TopDown(e.screenRect, screenHeight);
    if (text.shadowColor.a > 0) {
        TextStyle shadow = style;
        // Scaled by the label's final alpha so that the shadow fades with its text: a 0.5 shadow
        // under text at 0.5 is drawn at 0.25.
        shadow.color = Color(text.shadowColor.r, text.shadowColor.g, text.shadowColor.b, text.shadowColor.a * c.a);
        Rect s = r;
        s.x += text.shadowOffset.x * e.pixelsPerUnit;
        // The offset is y up but this rectangle is y down, hence the minus: an offset of -3 moves
        // the shadow down.
        s.y -= text.shadowOffset.y * e.pixelsPerUnit;
        UIPainter::DrawText(list, s, text.text, shadow);
    }
    style.color = c;
    UIPainter::DrawText(list, r, text.text, style);
}

}  // namespace

// Relies on ImGui's internal flag, which is set between NewFrame and EndFrame; having no context
// counts as no open frame.
bool UIPainter::FrameOpen() {
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    return ctx && ctx->WithinFrameScope;
}

ImFont* UIPainter::PickFont(float pixelSize, bool bold) {
    // The renderer's DejaVu Sans sizes, when it opened the frame.
    if (GuiFrame::IsOpen()) return GuiFrame::Font(pixelSize, bold);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    bool haveBold = false;
    for (ImFont* f : atlas->Fonts) haveBold = haveBold || IsBoldFont(f);
    // Without any bold font in the atlas, a bold request falls back to the regular ones and is
    // still matched by size.
    bool wantBold = bold && haveBold;
    ImFont* atLeast = nullptr;
    ImFont* largest = nullptr;
    for (ImFont* f : atlas->Fonts) {
        if (IsBoldFont(f) != wantBold) continue;
        if (!largest || f->FontSize > largest->FontSize) largest = f;
        // Takes the smallest font that is large enough, so glyphs are shrunk rather than enlarged
        // where possible. With sizes 16, 32 and 64, a request for 20 gets 32, and one for 80 gets
        // the largest, 64.
        if (f->FontSize >= pixelSize && (!atLeast || f->FontSize < atLeast->FontSize)) atLeast = f;
    }
    if (atLeast) return atLeast;
    return largest ? largest : ImGui::GetFont();
}

// The returned lines are views into text and must not outlive it.
std::vector<TextLine> UIPainter::BreakLines(ImFont* font, float pixelSize, std::string_view text, float wrapWidth) {
    std::vector<TextLine> lines;
    float scale = pixelSize / font->FontSize;
    const char* p = text.data();
    const char* end = p + text.size();
    while (true) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!eol) eol = end;
        const char* s = p;
        // The body runs once even when the line is empty, so blank lines, including one after a
        // final newline, keep their place.
        do {
            const char* cut = eol;
            if (wrapWidth > 0) {
                cut = font->CalcWordWrapPositionA(scale, s, eol, wrapWidth);
                if (cut == s && s < eol) cut = s + 1;  // one glyph wider than the box: keep it
            }
            // Trailing spaces are left out of the width, or centred and right-aligned lines would
            // sit too far left.
            const char* lineEnd = cut;
            while (lineEnd > s && lineEnd[-1] == ' ') --lineEnd;
            float w = font->CalcTextSizeA(pixelSize, FLT_MAX, 0, s, lineEnd).x;
            lines.push_back({std::string_view(s, size_t(lineEnd - s)), w});
            // Continues from the cut, not from the trimmed end, and skips the spaces at the break
            // so that a wrapped line does not start with them. Spaces that open a paragraph stay.
            s = cut;
            while (s < eol && *s == ' ') ++s;
        } while (s < eol);
        if (eol == end) break;
        p = eol + 1;
    }
    return lines;
}

void UIPainter::DrawText(ImDrawList* list, const Rect& rect, std::string_view text, const TextStyle& style) {
    if (text.empty() || style.pixelSize <= 0) return;
    ImFont* font = PickFont(style.pixelSize, style.bold);
    // A width of 0 turns wrapping off, leaving only the breaks at newlines.
    auto lines = BreakLines(font, style.pixelSize, text, style.wrap ? rect.width : 0);
    float lineHeight = style.pixelSize * (style.lineSpacing > 0 ? style.lineSpacing : 1);
    // The last line adds its bare size, without spacing after it: three lines of size 20 at
    // spacing 1.5 take 30 * 2 + 20 = 80. Centred in a box 100 high, they start 10 below its top.
    float total = lineHeight * float(lines.size() - 1) + style.pixelSize;
    float y = rect.y + (rect.height - total) * VerticalFractionFromTop(style.anchor);
    float h = HorizontalFraction(style.anchor);
    ImU32 col = ToImColor(style.color);
    for (const TextLine& line : lines) {
        float x = rect.x + (rect.width - line.width) * h;
        // An empty line draws nothing but still moves y on.
        if (!line.text.empty()) {
            list->AddText(font, style.pixelSize, ImVec2(Snap(x), Snap(y)), col, line.text.data(),
                          line.text.data() + line.text.size());
        }
        y += lineHeight;
    }
}

void UIPainter::DrawRect(ImDrawList* list, const Rect& r, const Color& color, float rounding) {
    // Capped at half the shorter side: 30 on a 100 by 40 rectangle becomes 20. A negative radius
    // ends as 0 in the call below.
    float radius = std::min(rounding, std::min(r.width, r.height) * 0.5f);
    list->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), ToImColor(color), radius > 0 ? radius : 0);
}

void UIPainter::DrawElements(ImDrawList* list, const std::vector<UIElement>& elements, float screenHeight) {
    Engine& engine = Engine::Get();
    auto& images = engine.ComponentsOfType<Image>();
    auto& texts = engine.ComponentsOfType<Text>();
    for (const UIElement& e : elements) {
        if (e.alpha <= 0 || !e.object) continue;
        // Components are drawn in their order on the object, so a Text listed after an Image
        // appears over it.
        for (auto& c : e.object->Components()) {
            if (!c->IsAlive() || !c->enabled()) continue;
            if (auto* image = images.Cast(*c); image && !image->stateHidden()) DrawImage(list, *image, e, screenHeight);
            if (auto* text = texts.Cast(*c); text && !text->stateHidden()) DrawLabel(list, *text, e, screenHeight);
        }
    }
}

// Label rectangles already run top-down, so they reach DrawText without a flip or a canvas scale.
void UIPainter::DrawLabels(ImDrawList* list, const std::vector<GUILabel>& labels) {
    for (const GUILabel& label : labels) {
        TextStyle style;
        style.pixelSize = float(label.style.EffectiveFontSize());
        style.anchor = label.style.alignment;
        style.color = Multiply(label.style.normal.textColor, label.tint);
        style.wrap = label.style.wordWrap;
        style.bold = label.style.bold;
        DrawText(list, label.rect, label.text, style);
    }
}

}  // namespace zv
