#pragma once
// Draws the scene for every camera into the bound framebuffer: shadow map,
// sky, opaque meshes, then see-through things back to front (transparent
// meshes, trails, particles, 3D text, debug lines). Internal to the
// drawing system.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/mesh_programs.h"
#include "engine/render/render_system.h"
#include "engine/render/text_font.h"

namespace zv {

class Camera;
class DebugLines;
class MeshRenderer;
class ParticleSystem;
class TextMesh;
class TrailRenderer;
class Material;

// How the sprite program shades camera-facing geometry (its uMode).
enum class SpriteStyle : int {
    Plain = 0,      // flat colour or texture: debug lines
    SoftRound = 1,  // a round sprite with a soft edge: particles, the sun's disc, stars
    Ribbon = 2,     // a strip with soft edges: trails
    Text = 3,       // coverage from a font atlas's red channel
    Glow = 4,       // fading from the middle: the sun's glow
};

// Which surfaces of a mesh a pass draws.
enum class MeshPass { Opaque, Transparent };

struct SpriteVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    bool Init(std::string& error);

    // Builds every shader variant the meshes of a loaded scene may need,
    // in the fog or out of it, so that no frame of play waits for one.
    void PrepareShaders(const Engine& engine);
    // Gathers what to draw this frame (after the frame's updates).
    void Collect(Engine& engine, const DebugLines& debug);
    // Every camera's view at this size, into `target`, which is bound (the
    // shadow pass binds its own in between; the caller says which to go
    // back to, as asking GL would stall a browser's frame).
    void DrawCameras(int width, int height, GLuint target, RenderStats& stats);
    // True when the collected frame is nothing but the cameras' clears
    // (no sky, nothing in the world to draw): `colour` is what they leave.
    bool OnlyBackground(Color& colour) const;
    // Screen-space particles over everything, scale = pixels per screen pixel.
    void DrawScreenSpace(int width, int height, float scale);
    GpuCache& cache() { return gpu; }
    int ShadersBuilt() const { return meshPrograms.Built(); }

private:
    struct Lines {
        const std::vector<Vec3>* points;  // the debug line's own, for this frame
        Color color;
        float width;
    };
    struct FrameUniforms;

    void DrawShadowMap(const Camera& cam, float aspect, RenderStats& stats);
    void LoadTextFonts();
    FrameUniforms SunUniforms() const;
    void DrawBackground(const Camera& cam, bool first, const Mat4& view, const Mat4& proj, const FrameUniforms& f,
                        RenderStats& stats);
    void DrawOpaquePass(const FrameUniforms& f, RenderStats& stats);
    void DrawTransparentPass(const FrameUniforms& f, RenderStats& stats);
    void BeginSpritePasses(const FrameUniforms& f);
    void DrawSpritePass(const FrameUniforms& f, RenderStats& stats);
    void DrawDebugPass(const FrameUniforms& f, RenderStats& stats);
    void DrawSky(const Mat4& view, const Mat4& proj, const Vec3& eye, float farClip, RenderStats& stats);
    void BuildSkyDome();
    void DrawMesh(MeshRenderer& r, const FrameUniforms& f, RenderStats& stats, MeshPass pass);
    void SetMeshUniforms(MeshProgram& p, const FrameUniforms& f);
    void UseMaterial(MeshProgram& p, const Material& m, bool receive, const FrameUniforms& f);
    void DrawSprites(const std::vector<SpriteVertex>& verts, const Material* material, SpriteStyle style,
                     GLuint texture, const FrameUniforms& f, RenderStats& stats);
    void Ribbon(const std::vector<Vec3>& pts, const std::vector<float>& widths, const std::vector<Color>& colors,
                const Vec3& eye, std::vector<SpriteVertex>& out);
    void ParticleQuads(const ParticleSystem& ps, const Vec3& right, const Vec3& up, float sizeScale,
                       std::vector<SpriteVertex>& out);
    void TextQuads(const TextMesh& t, std::vector<SpriteVertex>& out);
    bool Visible(const MeshRenderer& r, const Mat4& viewProj) const;
    // Whether the scene's fog may change how the mesh looks from the eye.
    bool MayBeFogged(const MeshRenderer& r, const Vec3& eye) const;
    static bool InFogColour(const Material& m);
    // A world bounding sphere of the renderer's mesh.
    void Bounds(const MeshRenderer& r, Vec3& centre, float& radius) const;

    MeshPrograms meshPrograms;
    GlProgram shadowProgram, sky, sprite;
    GpuCache gpu;
    GLuint spriteVao = 0, spriteVbo = 0, emptyVao = 0;
    GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
    GLsizei skyIndexCount = 0;
    std::vector<Vec3> starDirs;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 1024;
    Mat4 lightViewProj{1};
    // What the shadow map holds, to draw it again only when that changes,
    // and then only where the casters that moved were or are.
    struct ShadowCaster {
        const Mesh* mesh;
        uint64_t version;
        const GpuMesh* gpu;
        Mat4 model;
        Vec3 centre;  // its bounding sphere in the world
        float radius;
        bool SameShape(const ShadowCaster& o) const { return mesh == o.mesh && version == o.version && gpu == o.gpu; }
        bool operator==(const ShadowCaster& o) const { return SameShape(o) && model == o.model; }
    };
    // Texels of the map, [x0, x1) x [y0, y1).
    struct TexelRect {
        int x0, y0, x1, y1;
        int Area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
    };
    TexelRect CasterTexels(const ShadowCaster& c) const;
    // Where the map must be drawn again for the casters now collected: none
    // of it, some, or (the light frame or the set of casters changed) all.
    TexelRect ShadowMapChange() const;
    std::vector<ShadowCaster> casters, drawnCasters;
    Mat4 drawnLightViewProj{1};
    bool shadowMapDrawn = false;
    bool shadowsOn = false;
    float shadowDistance = 60;
    TextFont font, boldFont;
    bool fontTried = false;

    std::vector<MeshRenderer*> meshes;
    std::vector<TrailRenderer*> trails;
    std::vector<ParticleSystem*> particles, screenParticles;
    std::vector<TextMesh*> texts;
    std::vector<Lines> lines;
    // Kept between frames so that steady drawing does not allocate.
    std::vector<std::pair<float, MeshRenderer*>> seeThrough;  // visible meshes with see-through parts, by distance
    std::vector<std::pair<float, MeshRenderer*>> opaque;      // visible meshes, in drawing order
    std::vector<SpriteVertex> spriteScratch;
    // A ribbon's points, widths, colours and sideways offsets.
    std::vector<Vec3> ribbonPoints, ribbonSides;
    std::vector<float> ribbonWidths;
    std::vector<Color> ribbonColors;
    // What the mesh draws of a pass last set, to skip setting it again
    // (each program keeps its own uniforms: MeshProgram).
    struct DrawState {
        const MeshProgram* program = nullptr;
        GLuint texture = ~0u;
    } drawState;
    unsigned pass = 0;  // counts the mesh passes drawn
    int frames = 0;
};

}  // namespace zv
