/*
 * Checks how materials are read from JSON, blended, loaded by name from an assets folder, and
 * shared or copied by the renderers that use them. The first tests call MaterialLibrary and
 * Material directly, while the renderer tests create objects or prefab instances in an Engine and
 * compare material pointers, since identity is what tells a shared material from an own copy. The
 * assets folder and the library's loaded materials are process-wide state, so a test that points
 * them elsewhere has to put them back before it ends.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/paths.h"
#include "engine/core/engine.h"
#include "engine/core/prefab.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/temp_dir.h"

namespace zv {
namespace {

// The tolerance is far below one 8-bit step (1/255 is about 0.0039), so a channel that is off by a
// single step still fails.
void ExpectColor(const Color& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-4f);
    EXPECT_NEAR(c.g, g, 1e-4f);
    EXPECT_NEAR(c.b, b, 1e-4f);
    EXPECT_NEAR(c.a, a, 1e-4f);
}

TEST(Material, ReadsDefinitionKeys) {
    std::string err;
    MaterialPtr m = MaterialLibrary::FromJson(nlohmann::json::parse(R"({
        "shader": "Unlit", "color": "#ff8000", "texture": "checker", "tiling": [2, 3], "offset": [0.5, 0],
        "transparent": true, "floats": {"_Glossiness": 0.25}, "colors": {"_EmissionColor": [0, 0, 1]}})"),
                                              &err);
    ASSERT_TRUE(m) << err;
    EXPECT_EQ(m->shader(), "Unlit");
    // Hex 80 is 128, so green is 128/255, about 0.502. The six-digit form carries no alpha, which
    // then reads as 1.
    ExpectColor(m->color(), 1, 128 / 255.0f, 0, 1);
    ASSERT_TRUE(m->mainTexture());
    EXPECT_EQ(m->mainTexture()->name(), "checker");
    // The top-level "tiling" and "offset" keys belong to the main texture, so they can be read
    // back under "_MainTex" as well as through the mainTexture accessors.
    EXPECT_EQ(m->GetTextureScale("_MainTex"), Vec2(2, 3));
    EXPECT_EQ(m->mainTextureOffset(), Vec2(0.5f, 0));
    EXPECT_TRUE(m->transparent);
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.25f);
    // A list of three numbers is a colour without alpha, again filled in as 1.
    ExpectColor(m->GetColor("_EmissionColor"), 0, 0, 1, 1);
}

TEST(Material, RefusesBadDefinitionsNamingTheKey) {
    // Each text is valid JSON, so parse() succeeds and the refusal comes from FromJson. The second
    // field is a part of the message that must appear, not the whole of it.
    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {R"({"shader": "Glass"})", "'shader'"},
        {R"({"color": "orange"})", "'color'"},
        {R"({"texture": "no-such-file.png"})", "no-such-file.png"},
        {R"({"floats": {"_Blend": "half"}})", "'_Blend'"},
        {R"({"colour": "#ffffff"})", "'colour'"},
        {R"([1, 2, 3])", "material definition"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a message left by the case before cannot satisfy the
        // search.
        std::string err;
        EXPECT_FALSE(MaterialLibrary::FromJson(nlohmann::json::parse(c.json), &err)) << c.json;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << c.json << " -> " << err;
    }
}

TEST(Material, LerpBlendsColoursAndFloatsAndKeepsOneSidedValues) {
    Material day, night, out;
    day.SetColor({1, 1, 1, 1});
    night.SetColor({0, 0, 0, 0.5f});
    day.SetFloat("_Density", 0.2f);
    night.SetFloat("_Density", 0.6f);
    day.SetFloat("_OnlyDay", 7);
    night.SetColor("_OnlyNight", {0, 1, 0, 1});
    night.transparent = true;

    // At 0.25 each value moves a quarter of the way from day to night: alpha 1 to 0.5 gives 0.875,
    // and _Density 0.2 to 0.6 gives 0.3. A value set at one end only is taken over whole, not
    // faded against zero.
    out.Lerp(day, night, 0.25f);
    ExpectColor(out.color(), 0.75f, 0.75f, 0.75f, 0.875f);
    EXPECT_FLOAT_EQ(out.GetFloat("_Density"), 0.3f);
    EXPECT_FLOAT_EQ(out.GetFloat("_OnlyDay"), 7);
    ExpectColor(out.GetColor("_OnlyNight"), 0, 1, 0, 1);
    EXPECT_FALSE(out.transparent);  // from the nearer end

    // A factor of 2 acts as 1, so the result is night itself, its alpha of 0.5 and its transparent
    // flag included.
    out.Lerp(day, night, 2.0f);  // clamped
    ExpectColor(out.color(), 0, 0, 0, 0.5f);
    EXPECT_TRUE(out.transparent);

    // The target is also the starting end here. Lerp must not clear or overwrite its own values
    // before reading them, or 0.2 would be lost and the halfway value of 0.4 could not come out.
    day.Lerp(day, night, 0.5f);  // a material may blend into itself
    EXPECT_FLOAT_EQ(day.GetFloat("_Density"), 0.4f);
}

TEST(Material, AssetsAreSharedAndMissingOnesNamed) {
    test::TempDir dir;
    // The leading // line is deliberate: strict JSON has no comments, so this file loads only if
    // the library's reader accepts them.
    dir.Write("materials/Road.json", R"(// a road block
        {"color": "#336699", "floats": {"_Glossiness": 0.1}})");
    // Cut off after the colon, so this one fails as JSON before any key can be looked at.
    dir.Write("materials/Broken.json", R"({"color": )");
    Paths::SetAssetsDir(dir.str());
    // Forgets materials loaded by earlier tests, so that the names below are looked up in the
    // temporary folder.
    MaterialLibrary::Clear();
    std::string err;
    MaterialPtr a = MaterialLibrary::Get("Road", &err);
    ASSERT_TRUE(a) << err;
    // Compares pointers: a second Get hands out the same object, not an equal one read again.
    EXPECT_EQ(a, MaterialLibrary::Get("Road"));
    // The definition has no "name" key, so the name comes from the one it was asked for by.
    EXPECT_EQ(a->name, "Road");
    EXPECT_FALSE(MaterialLibrary::Get("Missing", &err));
    EXPECT_NE(err.find("Missing"), std::string::npos) << err;
    EXPECT_FALSE(MaterialLibrary::Get("Broken", &err));
    EXPECT_NE(err.find("Broken.json"), std::string::npos) << err;
    EXPECT_FALSE(MaterialLibrary::Get("../secret", &err));
    // Drops the materials read from the temporary folder and restores the usual one for tests that
    // run later in this process.
    MaterialLibrary::Clear();
    Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
}

TEST(Renderer, OwnMaterialIsACopyMadeOnceAndSharedStaysShared) {
    Engine engine;
    auto shared = std::make_shared<Material>();
    shared->name = "Block";
    shared->SetColor({1, 0, 0, 1});
    MeshRenderer* a = engine.CreateObject("A")->AddComponent<MeshRenderer>();
    MeshRenderer* b = engine.CreateObject("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    // The first call to material() makes the copy and the renderer keeps it. Later calls return
    // the same pointer, so edits made through it last.
    MaterialPtr own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own, a->material());
    EXPECT_EQ(own->name, "Block (Instance)");
    own->SetColor({0, 1, 0, 1});
    own->SetMainTextureOffset({0.5f, 0});
    EXPECT_EQ(shared->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(b->sharedMaterial(), shared);

    shared->SetFloat("_Blend", 1);  // the shared one reaches every user still on it
    EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_Blend"), 1);
    // The copy was taken before _Blend was set on the shared material, so the later change does
    // not reach it.
    EXPECT_FLOAT_EQ(a->material()->GetFloat("_Blend"), 0);

    // Assigning a material makes it shared again: the next own copy is of it.
    auto other = std::make_shared<Material>();
    other->SetColor({0, 0, 1, 1});
    a->SetMaterial(other);
    EXPECT_EQ(a->sharedMaterial(), other);
    EXPECT_NE(a->material(), other);
    EXPECT_EQ(a->material()->color(), Color(0, 0, 1, 1));
}

TEST(Renderer, AnInlineMaterialOfAPrefabIsSharedByItsInstancesAndOwnCopiesStayApart) {
    Engine engine;
    // The material is written inside the component as an object, not as the name of an asset.
    Prefab tinted = PrefabLibrary::FromJson("InlineTinted", nlohmann::json::parse(R"({
        "name": "Tinted",
        "components": [{"type": "MeshRenderer", "mesh": "box", "material": {"color": "#ff0000"}}]})"));
    auto* a = engine.Instantiate(tinted)->GetComponent<MeshRenderer>();
    auto* b = engine.Instantiate(tinted)->GetComponent<MeshRenderer>();
    ASSERT_TRUE(a && b && a->sharedMaterial());
    // Both instances hold one pointer: the definition becomes a material once for the prefab, not
    // once for each Instantiate.
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    a->material()->SetColor({0, 1, 0, 1});
    EXPECT_EQ(b->sharedMaterial()->color(), Color(1, 0, 0, 1));
    // An instance made after the edit must still be red, which shows that the edit went to a's
    // copy and not into the prefab.
    auto* c = engine.Instantiate(tinted)->GetComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial()->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(a->material()->color(), Color(0, 1, 0, 1));
    // A prefab read again (or another prefab) has materials of its own.
    Prefab again = PrefabLibrary::FromJson("InlineTinted", nlohmann::json::parse(R"({
        "name": "Tinted",
        "components": [{"type": "MeshRenderer", "mesh": "box", "material": {"color": "#0000ff"}}]})"));
    // The second prefab has the same name but a blue material, so a material remembered by prefab
    // name would show up here as red.
    auto* d = engine.Instantiate(again)->GetComponent<MeshRenderer>();
    EXPECT_EQ(d->sharedMaterial()->color(), Color(0, 0, 1, 1));
    EXPECT_NE(d->sharedMaterial(), b->sharedMaterial());
}

TEST(Renderer, MaterialListSlotsAndOwnCopies) {
    Engine engine;
    MeshRenderer* r = engine.CreateObject("A")->AddComponent<MeshRenderer>();
    auto m0 = std::make_shared<Material>(), m1 = std::make_shared<Material>(), m2 = std::make_shared<Material>();
    r->SetSharedMaterials({m0, m1});
    // The list is a copy of the renderer's slots. Changing an entry does nothing to the renderer
    // until the list is handed back with SetSharedMaterials.
    auto list = r->sharedMaterials();
    ASSERT_EQ(list.size(), 2u);
    list[1] = m2;
    r->SetSharedMaterials(list);
    EXPECT_EQ(r->sharedMaterials()[1], m2);
    auto own = r->materials();
    EXPECT_NE(own[0], m0);
    EXPECT_NE(own[1], m2);
    // Vectors of pointers compare entry by entry, so this holds only if no slot is copied a second
    // time.
    EXPECT_EQ(r->materials(), own);
    // The single-material accessor is slot 0 of the same set of own copies, not a separate one.
    EXPECT_EQ(r->material(), own[0]);
}

}  // namespace
}  // namespace zv
