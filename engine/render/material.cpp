/*
 * Stores a material as a shader name plus maps of named floats, colours and texture slots, and
 * fills it from JSON. A material field enters through FieldCodec<MaterialPtr>::Read, which sends
 * names to MaterialLibrary::Get and inline definitions to FromJson. Get loads the named file
 * through a shared cache and also ends in FromJson, so both routes are checked by
 * Material::ReadJson. Materials got by name may be shared, so changing one shows wherever it is
 * used.
 */
#include "engine/render/material.h"

#include <iterator>

#include "engine/base/asset_cache.h"
#include "engine/base/paths.h"
#include "engine/core/field_codec.h"
#include "engine/core/field_table.h"
#include "engine/core/scene_loader.h"

namespace zv {

namespace {

// The error text in Material::ReadJson spells out this list again; a new shader name goes in both.
const char* const kShaders[] = {"Standard", "Unlit", "Sky", "Particle"};

bool KnownShader(const std::string& s) {
    for (const char* k : kShaders) {
        if (s == k) return true;
    }
    return false;
}

std::string ReadTexture(const nlohmann::json& t, TextureSlot& slot, LoadContext&) {
    return ReadAssetByName(t, slot.texture, "expected a texture name", TextureLibrary::Get);
}

// A texture name, or {"texture", "tiling", "offset"}.
std::string ReadSlot(const nlohmann::json& j, TextureSlot& slot) {
    static const auto table = [] {
        FieldTable<TextureSlot> t;
        t.Field("texture", ReadTexture).Field("tiling", &TextureSlot::scale).Field("offset", &TextureSlot::offset);
        return t;
    }();
    NoReferences ctx("a material", "material");
    // Anything but an object is taken as the texture itself, leaving the slot's tiling and offset
    // as they were.
    if (!j.is_object()) return ReadTexture(j, slot, ctx);
    return table.Read(j, slot, ctx);
}

// Named values of one kind: {"_Glossiness": 0.5, ...}.
template <class V, class ReadValue>
std::string ReadNamed(const nlohmann::json& j, std::map<std::string, V, std::less<>>& out, ReadValue read) {
    if (!j.is_object()) return "expected an object of named values";
    for (auto& [prop, v] : j.items()) {
        // out[prop] adds the entry before its value is read, and the first error stops the loop,
        // so a failed call leaves out partly filled. ReadJson copes by reading into a copy it
        // throws away.
        if (std::string e = read(v, out[prop]); !e.empty()) return "'" + prop + "': " + e;
    }
    return {};
}

AssetCache<Material>& materials() {
    static AssetCache<Material> lib;
    return lib;
}

}  // namespace

Material::Material(std::string shader) : shaderName(std::move(shader)) { colorProps[kColor] = Color(1, 1, 1, 1); }

std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

// A texture property counts as present once its slot exists, even with no texture in it:
// SetTextureOffset alone is enough to create one.
bool Material::HasProperty(std::string_view p) const {
    return floatProps.count(p) || colorProps.count(p) || textureProps.count(p);
}

// Looks up with find rather than [], so asking for a missing property gives 0 without adding it.
// The other getters work the same way with their own defaults.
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

// A missing slot reads as scale 1, the texture at its plain size, where the missing offset reads
// as 0.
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
    // First drops the keys that neither input has. The iterator moves on through erase's return
    // value, since the erased one is no longer valid.
    for (auto it = out.begin(); it != out.end();) {
        it = (a.count(it->first) || b.count(it->first)) ? std::next(it) : out.erase(it);
    }
    // Keys in both inputs are mixed; a key in only one is taken whole, whatever the weight. With a
    // {x: 1}, b {x: 3, y: 5} and t = 0.25, out becomes x = 1.5, y = 5.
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
    // When the target is also an input, the blend runs from copies, so BlendInto never writes to a
    // map it is reading. The inner call gets two locals and cannot come back here. The copies cost
    // allocations on each call, which a separate target avoids.
    if (&a == this || &b == this) {
        const Material copyA = a, copyB = b;
        Lerp(copyA, copyB, t);
        return;
    }
    t = Clamp01(t);
    BlendInto(floatProps, a.floatProps, b.floatProps, [t](float x, float y) { return x + (y - x) * t; });
    BlendInto(colorProps, a.colorProps, b.colorProps,
              [t](const Color& x, const Color& y) { return Color::Lerp(x, y, t); });
    // The shader, texture slots and transparency cannot be mixed, so they switch over halfway: t =
    // 0.49 takes a's, t = 0.5 already takes b's. The name is left alone.
    const Material& nearer = t < 0.5f ? a : b;
    shaderName = nearer.shaderName;
    textureProps = nearer.textureProps;
    transparent = nearer.transparent;
}

bool Material::ReadJson(const nlohmann::json& j, std::string& error) {
    static const auto table = [] {
        FieldTable<Material> t;
        t.Field("shader",
                [](const nlohmann::json& v, Material& m, LoadContext& ctx) {
                    // The name is stored before it is checked, which does no harm because m is the
                    // working copy made below.
                    std::string err = FieldCodec<std::string>::Read(v, m.shaderName, ctx);
                    if (err.empty() && !KnownShader(m.shaderName))
                        err = "unknown shader (Standard, Unlit, Sky, Particle)";
                    return err;
                })
            .Field("color", [](const nlohmann::json& v, Material& m,
                               LoadContext& ctx) { return FieldCodec<Color>::Read(v, m.colorProps[kColor], ctx); })
            .Field("texture", [](const nlohmann::json& v, Material& m,
                                 LoadContext&) { return ReadSlot(v, m.textureProps[kMainTex]); })
            .Field("tiling",
                   [](const nlohmann::json& v, Material& m, LoadContext& ctx) {
                       // Shares the kMainTex slot with "texture" and "offset"; given alone, it
                       // creates a slot without a texture.
                       return FieldCodec<Vec2>::Read(v, m.textureProps[kMainTex].scale, ctx);
                   })
            .Field("offset",
                   [](const nlohmann::json& v, Material& m, LoadContext& ctx) {
                       return FieldCodec<Vec2>::Read(v, m.textureProps[kMainTex].offset, ctx);
                   })
            .Field("transparent", &Material::transparent)
            .Field("floats",
                   [](const nlohmann::json& v, Material& m, LoadContext& ctx) {
                       return ReadNamed(v, m.floatProps, [&](const nlohmann::json& x, float& out) {
                           return FieldCodec<float>::Read(x, out, ctx);
                       });
                   })
            .Field("colors",
                   [](const nlohmann::json& v, Material& m, LoadContext& ctx) {
                       return ReadNamed(v, m.colorProps, [&](const nlohmann::json& x, Color& out) {
                           return FieldCodec<Color>::Read(x, out, ctx);
                       });
                   })
            .Field("textures",
                   [](const nlohmann::json& v, Material& m, LoadContext&) {
                       return ReadNamed(v, m.textureProps,
                                        [](const nlohmann::json& x, TextureSlot& out) { return ReadSlot(x, out); });
                   })
            .Field("name", &Material::name);
        return t;
    }();
    NoReferences ctx("a material", "material");
    // Reads into a copy that starts from the present values and moves it back only on success, so
    // a bad definition leaves this material unchanged.
    Material m(*this);
    error = table.Read(j, m, ctx, "expected a material definition (an object) or a material name");
    if (!error.empty()) return false;
    *this = std::move(m);
    return true;
}

// Null on failure, with the reason in error when the caller passed one; on success error is not
// touched.
MaterialPtr MaterialLibrary::FromJson(const nlohmann::json& definition, std::string* error) {
    auto m = std::make_shared<Material>();
    std::string err;
    if (!m->ReadJson(definition, err)) {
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
    // Checked before the name becomes part of a file path.
    if (!IsFlatAssetName(name)) {
        return fail("'" + name + "' is not a material name");
    }
    // The loader given to the cache: "gold" is read from materials/gold.json under the assets.
    // Each failure leaves through fail, which records the reason and returns null.
    return materials().Get(name, [&]() -> MaterialPtr {
        std::string path = Paths::Asset("materials/" + name + ".json");
        nlohmann::json doc;
        std::string err;
        if (!SceneLoader::ReadJsonFile(path, doc, err)) return fail("material '" + name + "': " + err);
        MaterialPtr m = FromJson(doc, &err);
        if (!m) return fail(path + ": " + err);
        // A definition without a name of its own takes the one it was asked for by.
        if (m->name.empty()) m->name = name;
        return m;
    });
}

// Materials still held elsewhere live on through their own pointers.
void MaterialLibrary::Clear() { materials().Clear(); }

std::string FieldCodec<MaterialPtr>::Read(const nlohmann::json& j, MaterialPtr& out, LoadContext& ctx) {
    std::string error;
    if (j.is_null()) {
        out = nullptr;
        return {};
    }
    // An inline definition in a prefab is one shared material for all its
    // instances, as a named one is; material() gives an object its own copy.
    if (j.is_object()) {
        // The key is the address of the JSON node, not its content: reading the same node again
        // gives the same material, while two equal definitions in different places give two.
        if (auto kept = ctx.Recall(&j)) {
            out = std::static_pointer_cast<Material>(kept);
            return {};
        }
        MaterialPtr m = MaterialLibrary::FromJson(j, &error);
        if (!m) return error;
        // Remembered only once it has been read without error, so a failed definition is never
        // recalled.
        ctx.Remember(&j, m);
        out = m;
        return {};
    }
    // Numbers, booleans and arrays go through FromJson for its "expected a material definition"
    // message.
    if (!j.is_string()) {
        MaterialPtr m = MaterialLibrary::FromJson(j, &error);
        if (!m) return error;
        out = m;
        return {};
    }
    return ReadAssetByName(j, out, "", MaterialLibrary::Get);
}

}  // namespace zv
