/*
 * Builds and hands out the mesh shader variants, one program for each set of feature bits in use.
 * FeaturesFor turns a material into bits, and Get uses them as the index of the variant, compiling
 * it on first request. Init has to succeed before Get is called, since the two full programs it
 * builds are what Get falls back on.
 */
#include "engine/render/mesh_programs.h"

#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/render/shaders.h"

namespace zv {

namespace {

bool fullOnly = false;

// The source with the variant's defines after its #version line.
std::string WithFeatures(const char* source, unsigned features) {
    std::string s(source);
    std::string defines;
    if (features & MeshPrograms::kTexture) defines += "#define TEXTURE\n";
    if (features & MeshPrograms::kShadows) defines += "#define SHADOWS\n";
    if (features & MeshPrograms::kHighlight) defines += "#define HIGHLIGHT\n";
    if (!(features & MeshPrograms::kFog)) defines += "#define NO_FOG\n";
    // GLSL wants #version ahead of the defines, so they go in after the first line break.
    s.insert(s.find('\n') + 1, defines);
    return s;
}

}  // namespace

bool MeshPrograms::Init(std::string& error) { return Build(kFullLit, error) && Build(kFullUnlit, error); }

unsigned MeshPrograms::FeaturesFor(const Material& m, bool receive, bool fogged) {
    unsigned f = (m.mainTexture() ? kTexture : 0) | (fogged ? kFog : 0);
    // Any shader other than "Standard" counts as unlit here and gets no shadow or highlight bit.
    if (m.shader() != "Standard") return f;
    f |= kLit;
    if (receive) f |= kShadows;
    if (Glossiness(m) > 0) f |= kHighlight;
    return f;
}

float MeshPrograms::Glossiness(const Material& m) {
    // GetFloat reads a missing property as 0, so only HasProperty can tell "not set" from a
    // highlight turned off.
    return m.HasProperty("_Glossiness") ? m.GetFloat("_Glossiness") : 0.2f;
}

bool MeshPrograms::Build(unsigned features, std::string& error) {
    auto p = std::make_unique<MeshProgram>();
    const bool lit = features & kLit;
    const std::string vertex = WithFeatures(shaders::kMeshVertex, features);
    const std::string fragment = WithFeatures(lit ? shaders::kStandardFragment : shaders::kUnlitFragment, features);
    if (!p->program.Build(lit ? "Standard" : "Unlit", vertex.c_str(), fragment.c_str(), error)) return false;
    p->features = features;
    p->model = p->program.Loc("uModel");
    p->normalMatrix = p->program.Loc("uNormalMatrix");
    variants[features] = std::move(p);
    ++built;
    return true;
}

void MeshPrograms::UseFullVariantsOnly(bool on) { fullOnly = on; }

MeshProgram& MeshPrograms::Get(unsigned features) {
    // Masking keeps the index within the 32 entries.
    features &= kAll;
    if (fullOnly) features = features & kLit ? kFullLit : kFullUnlit;
    if (!variants[features] && !failed[features]) {
        std::string error;
        if (!Build(features, error)) {
            // Remembered so that a variant that fails is compiled and logged only once.
            failed[features] = true;
            Debug::LogWarning("Renderer: " + error + " (drawn with the full shader)");
        }
    }
    if (variants[features]) return *variants[features];
    return *variants[features & kLit ? kFullLit : kFullUnlit];
}

}  // namespace zv
