#pragma once
// The mesh shaders in variants, each built with only what its surfaces
// use (a texture, received shadows, a highlight, fog), so that no pixel pays
// for a feature its material lacks. The full variant of each kind (every
// feature, switched off by uniforms where unused) is built at start; the
// others on first use, falling back to the full one if that fails.
// Internal to the drawing system.

#include <array>
#include <memory>
#include <string>

#include "engine/render/gl_program.h"

namespace zv {

class Material;

struct MeshProgram {
    GlProgram program;
    unsigned features = 0;
    GLint model = -1, normalMatrix = -1;
    // What the drawing set in it last, to skip setting it again.
    unsigned pass = 0;  // the pass whose frame uniforms it holds
    const Material* material = nullptr;
    int receive = -1;
};

class MeshPrograms {
public:
    enum Feature : unsigned { kLit = 1, kTexture = 2, kShadows = 4, kHighlight = 8, kFog = 16 };
    static constexpr unsigned kAll = 31;
    static constexpr unsigned kFullLit = kLit | kTexture | kShadows | kHighlight | kFog;
    static constexpr unsigned kFullUnlit = kTexture | kFog;

    // Builds the two full variants; false with the compiler's message.
    bool Init(std::string& error);
    // What a surface of this material needs; receive = it is in shadow
    // where the sun's shadow map says so, fogged = the fog may change it.
    static unsigned FeaturesFor(const Material& m, bool receive, bool fogged = true);
    MeshProgram& Get(unsigned features);
    // Variants built so far (a build in a frame is a stall: a browser
    // waits for the compile).
    int Built() const { return built; }
    // The material's highlight, 0.2 when it sets none.
    static float Glossiness(const Material& m);
    // Every surface drawn with the full variants, to compare the picture
    // the smaller ones give with theirs.
    static void UseFullVariantsOnly(bool on);

private:
    bool Build(unsigned features, std::string& error);
    std::array<std::unique_ptr<MeshProgram>, kAll + 1> variants;
    std::array<bool, kAll + 1> failed{};
    int built = 0;
};

}  // namespace zv
