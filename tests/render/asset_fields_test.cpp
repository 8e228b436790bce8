// Fields naming shared assets (sounds, meshes, textures in materials,
// materials) read alike: null leaves none, a name finds the shared asset,
// anything else is refused saying what was expected.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/base/paths.h"
#include "engine/core/field_table.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace zv {
namespace {

template <class Ptr>
std::string Read(const nlohmann::json& j, Ptr& out) {
    NoReferences context("a test", "test.json");
    return FieldCodec<Ptr>::Read(j, out, context);
}

// Each kind of asset field with a name that exists and one that does not.
template <class Ptr>
void ExpectReadsLikeAnAssetField(const char* kind, const std::string& known, const std::string& expected) {
    SCOPED_TRACE(kind);
    Ptr out;
    ASSERT_EQ(Read(nlohmann::json(known), out), "");
    ASSERT_TRUE(out);
    Ptr again;
    ASSERT_EQ(Read(nlohmann::json(known), again), "");
    EXPECT_EQ(out, again) << "one shared asset per name";
    EXPECT_EQ(Read(nlohmann::json(nullptr), out), "");
    EXPECT_FALSE(out) << "null leaves none";
    out = again;
    EXPECT_EQ(Read(nlohmann::json(7), out), expected);
    EXPECT_EQ(out, again) << "a refused value changes nothing";
    const std::string missing = Read(nlohmann::json("no_such_asset"), out);
    EXPECT_NE(missing.find("no_such_asset"), std::string::npos) << missing;
    EXPECT_EQ(out, again);
}

TEST(AssetFields, SoundsMeshesAndMaterialsReadAlike) {
    Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
    ExpectReadsLikeAnAssetField<AudioClipPtr>("sound", "coin", "expected the name of a sound in assets/sounds");
    ExpectReadsLikeAnAssetField<MeshPtr>("mesh", "box", "expected a mesh name");
    MaterialPtr m;
    EXPECT_EQ(Read(nlohmann::json{{"texture", 7}}, m).find("expected a texture name") != std::string::npos, true);
    EXPECT_EQ(Read(nlohmann::json{{"texture", nullptr}}, m), "");
    ASSERT_TRUE(m);
    EXPECT_EQ(Read(nlohmann::json("../outside"), m), "'../outside' is not a material name");
    MeshPtr mesh;
    EXPECT_EQ(Read(nlohmann::json("sub/box"), mesh), "'sub/box' is not a mesh name");
}

}  // namespace
}  // namespace zv
