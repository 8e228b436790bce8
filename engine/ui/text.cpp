#include "engine/ui/text.h"

#include "engine/core/registry.h"

namespace zv {

void RegisterTextType() {
    RegisterType<Text>("Text", [](TypeBuilder<Text>& t) {
        t.Base<Graphic>()
            .Field("text", &Text::text)
            .Field("fontSize", &Text::fontSize)
            .Field("alignment", &Text::alignment)
            .Field("bold", &Text::bold)
            .Field("wrap", &Text::wrap)
            .Field("lineSpacing", &Text::lineSpacing)
            .Field("shadowColor", &Text::shadowColor)
            .Field("shadowOffset", &Text::shadowOffset);
    });
}

// Labels sit over buttons and panels; by default they let the pointer
// through to the control beneath. Dark grey reads on light panels.
Text::Text() {
    raycastTarget = false;
    color = Color(0.196f, 0.196f, 0.196f, 1);
}

}  // namespace zv
