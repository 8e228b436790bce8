/*
 * Connects TextMesh to scene files: two codecs turn JSON words into its anchor and alignment
 * enums, and the registration binds JSON keys to members. A codec returns an empty string on
 * success; otherwise it returns the accepted words and leaves the output as it was.
 */
#include "engine/render/text_mesh.h"

#include "engine/core/registry.h"

namespace zv {

std::string FieldCodec<TextMesh::Anchor>::Read(const nlohmann::json& j, TextMesh::Anchor& out, LoadContext&) {
    // The order must match the enum's, because the index is cast straight to it: "middleCenter" is
    // entry 4, Anchor::MiddleCenter.
    static const char* const names[] = {"upperLeft",   "upperCenter", "upperRight",  "middleLeft", "middleCenter",
                                        "middleRight", "lowerLeft",   "lowerCenter", "lowerRight"};
    for (int i = 0; i < 9; ++i) {
        // The type check comes first because get would throw on a number or other non-string.
        if (j.is_string() && j.get<std::string>() == names[i]) return out = TextMesh::Anchor(i), std::string{};
    }
    return "expected upperLeft, upperCenter, upperRight, middleLeft, middleCenter, middleRight, lowerLeft, "
           "lowerCenter or lowerRight";
}

std::string FieldCodec<TextMesh::Alignment>::Read(const nlohmann::json& j, TextMesh::Alignment& out, LoadContext&) {
    static const char* const names[] = {"left", "center", "right"};
    for (int i = 0; i < 3; ++i) {
        if (j.is_string() && j.get<std::string>() == names[i]) return out = TextMesh::Alignment(i), std::string{};
    }
    return "expected left, center or right";
}

void RegisterTextMeshType() {
    RegisterType<TextMesh>("TextMesh", [](TypeBuilder<TextMesh>& t) {
        t.Base<Renderer>()
            .Field("text", &TextMesh::text)
            .Field("characterSize", &TextMesh::characterSize)
            .Field("lineSpacing", &TextMesh::lineSpacing)
            .Field("color", &TextMesh::color)
            .Field("anchor", &TextMesh::anchor)
            .Field("alignment", &TextMesh::alignment)
            .Field("bold", &TextMesh::bold);
    });
}

}  // namespace zv
