// The readers of particle modules, material definitions and a scene's
// render settings: what each reads, and the exact message for each kind of
// fault (the wrong kind of value, an unknown key with the known ones listed,
// a bad entry of a list, a rule between two keys).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/paths.h"
#include "engine/core/field_table.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"

namespace zv {
namespace {

// Parses the text and lets the codec for M fill the module in place. The result is the error
// message, and an empty string means success, so the tests below compare it directly with "" or
// with the expected fault.
template <class M>
std::string ReadModule(const char* text, M& out) {
    NoReferences ctx("a particle system", "test");
    return FieldCodec<M>::Read(nlohmann::json::parse(text), out, ctx);
}

TEST(SettingsReaders, ParticleModulesReadTheirKeysAndNameWhatIsWrong) {
    ParticleMainModule main;
    // The lifetime pair is given backwards on purpose: [3, 1] is accepted and put in order, so min
    // becomes 1 and max 3.
    ASSERT_EQ(ReadModule(R"({"duration": 2, "startLifetime": [3, 1], "startColor": ["#ff0000", "#0000ff"],
                             "simulationSpace": "world", "randomSeed": 7, "maxParticles": 12})",
                         main),
              "");
    EXPECT_FLOAT_EQ(main.duration, 2);
    EXPECT_FLOAT_EQ(main.startLifetime.min, 1);
    EXPECT_FLOAT_EQ(main.startLifetime.max, 3);
    EXPECT_TRUE(main.worldSpace);
    EXPECT_EQ(main.randomSeed, 7u);
    EXPECT_EQ(main.maxParticles, 12);

    ParticleEmissionModule emission;
    // A rate of 0 is a valid setting, not a missing one: the particles then come from the bursts
    // alone.
    ASSERT_EQ(ReadModule(R"({"rateOverTime": 0, "bursts": [{"time": 0.5, "count": 9}]})", emission), "");
    ASSERT_EQ(emission.bursts.size(), 1u);
    EXPECT_EQ(emission.bursts[0].count, 9);
    ParticleShapeModule shape;
    ASSERT_EQ(ReadModule(R"({"shape": "cone", "angle": 10})", shape), "");
    EXPECT_EQ(shape.shape, ParticleShape::Cone);

    // The error is the complete message, compared for equality. The unknown-key messages list the
    // known keys in order, so adding, renaming or moving a key of a module means changing the text
    // here too.
    struct Case {
        const char* text;
        const char* error;
    };
    // Two forms of message appear here. A value of the wrong kind gives the key, a colon and what
    // was expected, while a number of the right kind but out of range gives a rule, such as
    // "'duration' must be above 0". The limits differ: duration refuses 0 itself, and maxParticles
    // refuses only what is below it.
    const Case mainCases[] = {
        {"[]", "expected an object"},
        {R"({"lifetime": 3})",
         "'lifetime': unknown key (duration, looping, playOnAwake, startDelay, startLifetime, startSpeed, startSize, "
         "startColor, gravityModifier, maxParticles, simulationSpace, screenSpace, randomSeed)"},
        {R"({"looping": 1})", "'looping': expected true or false"},
        {R"({"startSpeed": "fast"})", "'startSpeed': expected a number or [min, max]"},
        {R"({"startColor": 3})", "'startColor': expected a colour [r, g, b] or [r, g, b, a], or a list of two colours"},
        {R"({"simulationSpace": "screen"})", "'simulationSpace': expected \"local\" or \"world\""},
        {R"({"randomSeed": -1})", "'randomSeed': expected a whole number of 0 or more"},
        {R"({"duration": 0})", "'duration' must be above 0"},
        {R"({"maxParticles": -2})", "'maxParticles' must be 0 or more"},
    };
    for (const Case& c : mainCases) {
        // A new module for each text, so nothing read by one case carries over into the next.
        ParticleMainModule m;
        EXPECT_EQ(ReadModule(c.text, m), c.error) << c.text;
    }
    // A fault inside a list is reported with its path, and entries count from 0: the bad "cycles"
    // key is in the second burst, so the message says "burst 1" before naming the key.
    const Case emissionCases[] = {
        {R"({"bursts": 3})", "'bursts': expected a list of bursts"},
        {R"({"bursts": [{"time": 1}, {"cycles": 2}]})",
         "'bursts': burst 1: 'cycles': unknown key (time, count, cycleCount, repeatInterval)"},
        {R"({"rate": 3})", "'rate': unknown key (enabled, rateOverTime, bursts)"},
    };
    for (const Case& c : emissionCases) {
        ParticleEmissionModule m;
        EXPECT_EQ(ReadModule(c.text, m), c.error) << c.text;
    }
    // The shape message spells out every accepted word, so a new shape has to be added to this
    // text as well.
    const Case shapeCases[] = {
        {R"({"shape": "torus"})", "'shape': expected point, sphere, hemisphere, cone, box or circle"},
        {R"({"boxSize": [1, 2]})", "'boxSize': expected a list of 3 numbers"},
        {R"({"size": 1})", "'size': unknown key (enabled, shape, radius, angle, boxSize)"},
    };
    for (const Case& c : shapeCases) {
        ParticleShapeModule m;
        EXPECT_EQ(ReadModule(c.text, m), c.error) << c.text;
    }
}

TEST(SettingsReaders, MaterialDefinitionsNameTheKeyAndTheValue) {
    // The folder is process-wide, so it is set here and the outcome does not depend on which test
    // ran before.
    Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
    // Faults inside a nested object name the outer key first and then the inner one. In the
    // "floats" case '_A' is a good entry and goes unmentioned; only '_B' is reported.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"3", "expected a material definition (an object) or a material name"},
        {R"({"shader": "Toon"})", "'shader': unknown shader (Standard, Unlit, Sky, Particle)"},
        {R"({"gloss": 1})",
         "'gloss': unknown key (shader, color, texture, tiling, offset, transparent, floats, colors, textures, name)"},
        {R"({"floats": {"_A": 1, "_B": "x"}})", "'floats': '_B': expected a number"},
        {R"({"colors": []})", "'colors': expected an object of named values"},
        {R"({"texture": {"texture": "white", "scale": [1, 1]}})",
         "'texture': 'scale': unknown key (texture, tiling, offset)"},
        {R"({"textures": {"_Detail": 4}})", "'textures': '_Detail': expected a texture name"},
        {R"({"tiling": [1]})", "'tiling': expected a list of 2 numbers"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(MaterialLibrary::FromJson(nlohmann::json::parse(c.text), &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    // Uses the object form of "texture", which carries its own tiling in place of the top-level
    // key. Both forms end up in the same slot, so the scale of "_MainTex" has a y of 3.
    MaterialPtr m = MaterialLibrary::FromJson(
        nlohmann::json::parse(R"({"shader": "Unlit", "transparent": true, "texture": {"texture": "checker",
                                  "tiling": [2, 3]}, "floats": {"_Blend": 0.5}, "name": "Glass"})"),
        &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->shader(), "Unlit");
    EXPECT_TRUE(m->transparent);
    // An explicit "name" key is kept as the material's name.
    EXPECT_EQ(m->name, "Glass");
    EXPECT_FLOAT_EQ(m->GetFloat("_Blend"), 0.5f);
    EXPECT_FLOAT_EQ(m->GetTextureScale("_MainTex").y, 3);
    EXPECT_TRUE(m->GetTexture("_MainTex"));
}

TEST(SettingsReaders, RenderSettingsNameTheKeyAndKeepWhatCameBefore) {
    // Every message starts with 'render', because Apply takes the whole scene object and looks for
    // its settings under that key.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"render": 1})", "'render': expected an object"},
        {R"({"render": {"sun": 1}})", "'render': 'sun': unknown key (sky, ambient, ambientGround, fog, shadows)"},
        {R"({"render": {"fog": 3}})", "'render': 'fog': expected false or {\"color\", \"start\", \"end\"}"},
        {R"({"render": {"fog": {"near": 3}}})", "'render': 'fog': 'near': unknown key (color, start, end, enabled)"},
        {R"({"render": {"fog": {"start": 9, "end": 3}}})", "'render': 'fog': 'end' must be beyond 'start'"},
        {R"({"render": {"shadows": "on"}})", "'render': 'shadows': expected true or false"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RenderSettings::Apply(nlohmann::json::parse(c.text), error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // Apply writes to settings shared by the whole process. A refused fog, even one with both
        // distances given such as start 9 and end 3, must not leave fog switched on for the next
        // case.
        EXPECT_FALSE(RenderSettings::fog()) << c.text;
    }
    std::string error;
    // The unknown "x" makes Apply return false, yet the settings read before it stay in force:
    // there is no rollback. The parsed object keeps its keys in alphabetical order, so ambient,
    // fog and shadows come before "x" wherever it stands in the text.
    EXPECT_FALSE(RenderSettings::Apply(
        nlohmann::json::parse(R"({"render": {"ambient": "#000000", "fog": {"end": 70}, "shadows": false, "x": 1}})"),
        error));
    EXPECT_EQ(error, "'render': 'x': unknown key (sky, ambient, ambientGround, fog, shadows)");
    EXPECT_FLOAT_EQ(RenderSettings::ambientLight().r, 0);
    // Giving fog as an object is enough to turn it on, with no "enabled" key needed.
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 70);
    EXPECT_FALSE(RenderSettings::shadows());
    // Without this the black ambient light, the fog and the missing shadows would stay for later
    // tests in the process. The checks above are EXPECTs, which carry on after a failure; an
    // ASSERT would return early and skip the reset.
    RenderSettings::Reset();
}

}  // namespace
}  // namespace zv
