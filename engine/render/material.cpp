#include "engine/render/material.h"

#include <iterator>

#include "engine/core/asset_cache.h"
#include "engine/core/field_codec.h"
#include "engine/core/paths.h"
#include "engine/core/scene_loader.h"

namespace zv {

namespace {

// Material definitions hold no object or prefab references.
class NoReferences : public LoadContext {
public:
    GameObject* ResolveObject(std::string_view path, std::string& error) override {
        error = "a material cannot refer to objects";
        return nullptr;
    }
    Prefab ResolvePrefab(const std::string&, std::string& error) override {
        error = "a material cannot refer to prefabs";
        return {};
    }
    const std::string& file() const override { return name; }
    std::string name = "material";
};

const char* const kShaders[] = {"Standard", "Unlit", "Sky", "Particle"};

bool KnownShader(const std::string& s) {
    for (const char* k : kShaders) {
        if (s == k) return true;
    }
    return false;
}

std::string ReadSlot(const nlohmann::json& j, TextureSlot& slot) {
    NoReferences ctx;
    auto readTexture = [&](const nlohmann::json& t) -> std::string {
        if (t.is_null()) {
            slot.texture = nullptr;
            return {};
        }
        if (!t.is_string()) return "expected a texture name";
        std::string error;
        slot.texture = TextureLibrary::Get(t.get<std::string>(), &error);
        return slot.texture ? std::string{} : error;
    };
    if (!j.is_object()) return readTexture(j);
    for (auto& [key, value] : j.items()) {
        std::string err;
        if (key == "texture") {
            err = readTexture(value);
        } else if (key == "tiling") {
            err = FieldCodec<Vec2>::Read(value, slot.scale, ctx);
        } else if (key == "offset") {
            err = FieldCodec<Vec2>::Read(value, slot.offset, ctx);
        } else {
            err = "unknown key (texture, tiling, offset)";
        }
        if (!err.empty()) return "'" + key + "': " + err;
    }
    return {};
}

AssetCache<Material>& library() {
    static AssetCache<Material> lib;
    return lib;
}

}  // namespace

Material::Material(std::string shader) : shaderName(std::move(shader)) { colorProps[kColor] = Color(1, 1, 1, 1); }

std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

bool Material::HasProperty(std::string_view p) const {
    return floatProps.count(p) || colorProps.count(p) || textureProps.count(p);
}

float Material::GetFloat(std::string_view p) const {
    auto it = floatProps.find(p);
    return it == floatProps.end() ? 0.0f : it->second;
}
void Material::SetFloat(const std::string& p, float v) { floatProps[p] = v; }

Color Material::GetColor(std::string_view p) const {
    auto it = colorProps.find(p);
    return it == colorProps.end() ? Color(0, 0, 0, 0) : it->second;
}
void Material::SetColor(const std::string& p, const Color& c) { colorProps[p] = c; }

TexturePtr Material::GetTexture(std::string_view p) const {
    auto it = textureProps.find(p);
    return it == textureProps.end() ? nullptr : it->second.texture;
}
void Material::SetTexture(const std::string& p, TexturePtr t) { textureProps[p].texture = std::move(t); }

Vec2 Material::GetTextureOffset(std::string_view p) const {
    auto it = textureProps.find(p);
    return it == textureProps.end() ? Vec2(0) : it->second.offset;
}
void Material::SetTextureOffset(const std::string& p, const Vec2& o) { textureProps[p].offset = o; }

Vec2 Material::GetTextureScale(std::string_view p) const {
    auto it = textureProps.find(p);
    return it == textureProps.end() ? Vec2(1) : it->second.scale;
}
void Material::SetTextureScale(const std::string& p, const Vec2& s) { textureProps[p].scale = s; }

namespace {

// Writes the blend of a's and b's values into out in place: keys already
// there keep their nodes, so blending every frame allocates nothing.
template <class Map, class Mix>
void BlendInto(Map& out, const Map& a, const Map& b, Mix mix) {
    for (auto it = out.begin(); it != out.end();) {
        it = (a.count(it->first) || b.count(it->first)) ? std::next(it) : out.erase(it);
    }
    for (auto& [k, v] : a) {
        auto other = b.find(k);
        out[k] = other == b.end() ? v : mix(v, other->second);
    }
    for (auto& [k, v] : b) {
        if (!a.count(k)) out[k] = v;
    }
}

}  // namespace

void Material::Lerp(const Material& a, const Material& b, float t) {
    if (&a == this || &b == this) {
        const Material copyA = a, copyB = b;
        Lerp(copyA, copyB, t);
        return;
    }
    t = Clamp01(t);
    BlendInto(floatProps, a.floatProps, b.floatProps, [t](float x, float y) { return x + (y - x) * t; });
    BlendInto(colorProps, a.colorProps, b.colorProps,
              [t](const Color& x, const Color& y) { return Color::Lerp(x, y, t); });
    const Material& nearer = t < 0.5f ? a : b;
    shaderName = nearer.shaderName;
    textureProps = nearer.textureProps;
    transparent = nearer.transparent;
}

std::string Material::ReadJson(const nlohmann::json& j) {
    if (!j.is_object()) return "expected a material definition (an object) or a material name";
    NoReferences ctx;
    Material m(*this);
    for (auto& [key, value] : j.items()) {
        std::string err;
        if (key == "name") {
            err = FieldCodec<std::string>::Read(value, m.name, ctx);
        } else if (key == "shader") {
            err = FieldCodec<std::string>::Read(value, m.shaderName, ctx);
            if (err.empty() && !KnownShader(m.shaderName)) err = "unknown shader (Standard, Unlit, Sky, Particle)";
        } else if (key == "color") {
            err = FieldCodec<Color>::Read(value, m.colorProps[kColor], ctx);
        } else if (key == "transparent") {
            err = FieldCodec<bool>::Read(value, m.transparent, ctx);
        } else if (key == "texture") {
            err = ReadSlot(value, m.textureProps[kMainTex]);
        } else if (key == "tiling") {
            err = FieldCodec<Vec2>::Read(value, m.textureProps[kMainTex].scale, ctx);
        } else if (key == "offset") {
            err = FieldCodec<Vec2>::Read(value, m.textureProps[kMainTex].offset, ctx);
        } else if (key == "floats" || key == "colors" || key == "textures") {
            if (!value.is_object()) {
                err = "expected an object of named values";
            } else {
                for (auto& [prop, v] : value.items()) {
                    std::string e;
                    if (key == "floats") e = FieldCodec<float>::Read(v, m.floatProps[prop], ctx);
                    if (key == "colors") e = FieldCodec<Color>::Read(v, m.colorProps[prop], ctx);
                    if (key == "textures") e = ReadSlot(v, m.textureProps[prop]);
                    if (!e.empty()) {
                        err = "'" + prop + "': " + e;
                        break;
                    }
                }
            }
        } else {
            err = "unknown key (shader, color, texture, tiling, offset, transparent, floats, colors, textures, name)";
        }
        if (!err.empty()) return "'" + key + "': " + err;
    }
    *this = std::move(m);
    return {};
}

MaterialPtr MaterialLibrary::FromJson(const nlohmann::json& definition, std::string* error) {
    auto m = std::make_shared<Material>();
    std::string err = m->ReadJson(definition);
    if (!err.empty()) {
        if (error) *error = err;
        return nullptr;
    }
    return m;
}

MaterialPtr MaterialLibrary::Get(const std::string& name, std::string* error) {
    auto fail = [&](std::string why) -> MaterialPtr {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) {
        return fail("'" + name + "' is not a material name");
    }
    return library().Get(name, [&]() -> MaterialPtr {
        std::string path = Paths::Asset("materials/" + name + ".json");
        nlohmann::json doc;
        std::string err;
        if (!SceneLoader::ReadJsonFile(path, doc, err)) return fail("material '" + name + "': " + err);
        MaterialPtr m = FromJson(doc, &err);
        if (!m) return fail(path + ": " + err);
        if (m->name.empty()) m->name = name;
        return m;
    });
}

void MaterialLibrary::Clear() { library().Clear(); }

std::string FieldCodec<MaterialPtr>::Read(const nlohmann::json& j, MaterialPtr& out, LoadContext&) {
    std::string error;
    if (j.is_null()) {
        out = nullptr;
        return {};
    }
    MaterialPtr m =
        j.is_string() ? MaterialLibrary::Get(j.get<std::string>(), &error) : MaterialLibrary::FromJson(j, &error);
    if (!m) return error;
    out = m;
    return {};
}

}  // namespace zv
