#pragma once
// A material: which built-in shader draws a surface and the values it
// reads, as named properties: colours ("_Color", the main colour), floats
// ("_Glossiness", "_Blend", ...) and textures with an offset and a scale
// ("_MainTex", the main texture).
//
// Materials are shared by pointer. A renderer's shared material is the
// asset itself (changing it changes every user); Renderer::material() hands
// out the renderer's own copy, made on first use.
//
// Shaders and the properties they read:
//   "Standard"  lit by the directional light and ambient, fogged:
//               _Color, _MainTex, _Glossiness (0..1, highlight), _EmissionColor
//   "Unlit"     _Color x _MainTex, fogged
//   "Sky"       the scene's sky, a vertical gradient mixing a day and a night
//               look by _Blend (0 day .. 1 night): _TopColor, _HorizonColor,
//               _BottomColor, _NightTopColor, _NightHorizonColor,
//               _NightBottomColor, _SunColor, _SunSize (degrees), _Stars (0..1)
//   "Particle"  soft round sprites (or _MainTex), tinted per particle
// A material is transparent (alpha-blended, drawn after opaque surfaces,
// back to front) when `transparent` is set.
//
// As a file (assets/materials/<Name>.json) or inline in a scene:
//   {"shader": "Standard", "color": "#ff8800", "texture": "checker",
//    "tiling": [2, 1], "offset": [0, 0], "transparent": false,
//    "floats": {"_Glossiness": 0.3}, "colors": {"_EmissionColor": "#000000"},
//    "textures": {"_DetailTex": {"texture": "grid", "tiling": [4, 4]}}}
// Every key is optional; the shader defaults to "Standard" and the colour to
// white. Unknown keys are refused with a message naming them.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/math.h"
#include "engine/core/load_context.h"
#include "engine/render/texture.h"

namespace zv {

struct TextureSlot {
    TexturePtr texture;
    Vec2 offset{0};
    Vec2 scale{1};
};

class Material {
public:
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kMainTex = "_MainTex";

    explicit Material(std::string shader = "Standard");
    // A copy with its own properties (textures stay shared).
    std::shared_ptr<Material> Clone() const;

    std::string name;
    bool transparent = false;

    const std::string& shader() const { return shaderName; }
    void SetShader(std::string s) { shaderName = std::move(s); }

    // The main colour ("_Color").
    Color color() const { return GetColor(kColor); }
    void SetColor(const Color& c) { SetColor(kColor, c); }

    bool HasProperty(std::string_view property) const;
    // Missing properties read as 0, black, or no texture.
    float GetFloat(std::string_view property) const;
    void SetFloat(const std::string& property, float value);
    Color GetColor(std::string_view property) const;
    void SetColor(const std::string& property, const Color& c);

    TexturePtr mainTexture() const { return GetTexture(kMainTex); }
    void SetMainTexture(TexturePtr t) { SetTexture(kMainTex, std::move(t)); }
    Vec2 mainTextureOffset() const { return GetTextureOffset(kMainTex); }
    void SetMainTextureOffset(const Vec2& o) { SetTextureOffset(kMainTex, o); }
    TexturePtr GetTexture(std::string_view property) const;
    void SetTexture(const std::string& property, TexturePtr t);
    Vec2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(const std::string& property, const Vec2& offset);
    Vec2 GetTextureScale(std::string_view property) const;
    void SetTextureScale(const std::string& property, const Vec2& scale);

    // Sets every colour and float to the blend of a's and b's at t (0..1,
    // clamped); a property only one of them has takes that one's value.
    // Shader, textures and transparency come from a below t = 0.5, else b.
    void Lerp(const Material& a, const Material& b, float t);

    const std::map<std::string, float, std::less<>>& floats() const { return floatProps; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colorProps; }
    const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textureProps; }

    // Fills from a definition (the file format above); false, with what is
    // wrong in error and the material as it was, when it cannot.
    bool ReadJson(const nlohmann::json& j, std::string& error);

private:
    std::string shaderName;
    std::map<std::string, float, std::less<>> floatProps;
    std::map<std::string, Color, std::less<>> colorProps;
    std::map<std::string, TextureSlot, std::less<>> textureProps;
};

using MaterialPtr = std::shared_ptr<Material>;

class MaterialLibrary {
public:
    // assets/materials/<name>.json, loaded once and shared; none with the
    // reason when it cannot be read.
    static MaterialPtr Get(const std::string& name, std::string* error = nullptr);
    // A material from a definition held in memory.
    static MaterialPtr FromJson(const nlohmann::json& definition, std::string* error = nullptr);
    static void Clear();
};

// A material field: the name of a material asset, an inline definition
// (made anew for each object), or null for none.
template <>
struct FieldCodec<MaterialPtr> {
    static std::string Read(const nlohmann::json& j, MaterialPtr& out, LoadContext& ctx);
};

}  // namespace zv
