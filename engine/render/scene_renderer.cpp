/*
 * Turns the scene's components into GL draw calls. Collect gathers raw pointers to what is worth
 * drawing, and DrawCameras then fits and draws one shadow map and runs the same chain of passes
 * for each camera. DrawScreenSpace comes separately and draws the particles that Collect set
 * aside. Init must have succeeded first, and the collected components must stay alive until
 * drawing is done. The passes share GL state: each relies on the depth, blend and culling settings
 * left by the one before, so their order matters. Shadow results and the uniform caches are
 * members, carried from pass to pass and frame to frame.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/debug_lines.h"
#include "engine/render/gui_frame.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/shaders.h"
#include "engine/render/shadow_frustum.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"

namespace zv {

// The values the draw helpers need from outside the mesh. The light's part is filled once a frame
// by SunUniforms, while DrawCameras overwrites the matrix, eye and axes for each camera. The sky
// and the screen-space particles pass one with its defaults, since DrawSprites reads nothing from
// it.
struct SceneRenderer::FrameUniforms {
    Mat4 viewProj{1};
    Vec3 eye{0}, right{1, 0, 0}, up{0, 1, 0};
    Vec3 lightDir{0, -1, 0};
    Vec3 lightColor{1};
    float shadowStrength = 0.5f;
    bool shadows = false;
};

namespace {

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }
Vec4 Rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// One object for the whole run: its address stays the same, so UseMaterial can recognise it from
// one draw to the next and skip the uniforms.
const Material& DefaultMaterial() {
    static const Material m("Standard");
    return m;
}

const Material& DefaultSpriteMaterial() {
    static const Material m("Particle");
    return m;
}

void SetUvTransform(GlProgram& p, const Material& m) {
    // Scale goes into xy and offset into zw of a single vector.
    Vec2 s = m.GetTextureScale(Material::kMainTex), o = m.mainTextureOffset();
    p.Set("uUvTransform", Vec4(s.x, s.y, o.x, o.y));
}

}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
    // A name of 0 means the object was never made, as with the sky before its first draw. The
    // deletions need the GL context to be current still.
    if (skyVao) glDeleteVertexArrays(1, &skyVao);
    if (skyVbo) glDeleteBuffers(1, &skyVbo);
    if (skyIbo) glDeleteBuffers(1, &skyIbo);
    if (spriteVao) glDeleteVertexArrays(1, &spriteVao);
    if (spriteVbo) glDeleteBuffers(1, &spriteVbo);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
}

bool SceneRenderer::Init(std::string& error) {
    using namespace shaders;
    // A shader that fails to build fails the whole Init, with the reason in error. A missing
    // shadow map, further down, only turns shadows off.
    if (!meshPrograms.Init(error) || !shadowProgram.Build("Shadow", kShadowVertex, kShadowFragment, error) ||
        !sky.Build("Sky", kSkyVertex, kSkyFragment, error) ||
        !sprite.Build("Sprite", kSpriteVertex, kSpriteFragment, error)) {
        return false;
    }
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    // The vertex array records the buffer and layout set here. DrawSprites can therefore refill
    // the same buffer with new data and draw without describing the attributes again.
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, position));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, color));
    glBindVertexArray(0);

    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // With the compare mode below, a shadow sampler returns the result of the depth comparison
    // instead of the depth. Linear filtering then blends neighbouring results, which softens the
    // shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // The framebuffer has depth and no colour, so its draw and read buffers are set to none;
    // otherwise some GL versions report it as incomplete.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogWarning("Renderer: no shadow map on this GL, shadows are off");
        glDeleteFramebuffers(1, &shadowFbo);
        // DrawShadowMap tests this name, so 0 keeps shadows off from here on.
        shadowFbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void SceneRenderer::Collect(Engine& engine, const DebugLines& debug) {
    // Clearing keeps the vectors' storage, so a steady scene fills them without allocating again.
    meshes.clear();
    trails.clear();
    particles.clear();
    screenParticles.clear();
    texts.clear();
    lines.clear();
    engine.ComponentsOfType<MeshRenderer>().ForEach([&](MeshRenderer* r) {
        // Later code dereferences r->mesh unchecked (Bounds does so first), so a renderer without
        // a mesh must not get into this list.
        if (r->enabled() && r->mesh) meshes.push_back(r);
    });
    engine.ComponentsOfType<TrailRenderer>().ForEach([&](TrailRenderer* t) {
        // A trail with fewer than two points has no length, and Ribbon would give nothing for it.
        if (t->enabled() && t->positionCount() >= 2) trails.push_back(t);
    });
    engine.ComponentsOfType<ParticleSystem>().ForEach([&](ParticleSystem* p) {
        // Screen-space systems are kept apart because they are placed in pixels and no camera
        // draws them.
        if (p->enabled() && p->particleCount() > 0) (p->main.screenSpace ? screenParticles : particles).push_back(p);
    });
    engine.ComponentsOfType<TextMesh>().ForEach([&](TextMesh* tm) {
        if (tm->enabled() && !tm->text.empty()) texts.push_back(tm);
    });
    // Only the address of the points is kept, so the debug entries must not be changed or cleared
    // before the cameras have drawn.
    for (const DebugLines::Entry& e : debug.Entries()) lines.push_back({&e.points, e.color, e.width});
    if (++frames % 120 == 0) gpu.Collect();
}

void SceneRenderer::DrawShadowMap(const Camera& cam, float aspect, RenderStats& stats) {
    // Leaves its results in shadowsOn and lightViewProj, which SunUniforms and SetMeshUniforms
    // read afterwards, so it has to run before any mesh is drawn. An early return with shadowsOn
    // false makes the frame use programs without shadows. The map in the texture stays as it was
    // and can still be reused later.
    Light* sun = Light::sun();
    shadowsOn = shadowFbo && sun && sun->shadows && RenderSettings::shadows() && sun->shadowStrength > 0;
    if (!shadowsOn) return;
    Vec3 dir = NormalizedOrZero(sun->transform().forward());
    // The normalized direction has length 1 or 0, so this catches the zero case and lets the light
    // fall straight down.
    if (glm::length(dir) < 0.5f) dir = Vec3(0, -1, 0);
    const Mat4 camViewProj = cam.projectionMatrix(aspect) * cam.worldToCameraMatrix();
    // The light's volume is fitted to the near part of the view, up to shadowDistance, and to the
    // receivers this camera sees. Things out of its sight do not stretch the volume, which would
    // spread the same texels over a larger area.
    ShadowFrustum fit(dir);
    fit.AddViewSlice(camViewProj, cam.transform().position(), cam.transform().forward(), shadowDistance);
    for (MeshRenderer* r : meshes) {
        if (!r->receiveShadows || !Visible(*r, camViewProj)) continue;
        Vec3 centre;
        float radius;
        Bounds(*r, centre, radius);
        fit.AddReceiver(centre, radius);
    }
    // With nothing to receive a shadow there is nothing to fit, and the map is not needed.
    shadowsOn = !fit.Empty();
    if (!shadowsOn) return;
    lightViewProj = fit.ViewProj(shadowSize);
    // Casters are tested against the light's volume and not the camera's, so a mesh outside the
    // picture can still throw its shadow into it.
    casters.clear();
    for (MeshRenderer* r : meshes) {
        if (!r->castShadows) continue;
        // Slot 0 decides for the whole mesh, because the map is drawn with all its indices at once
        // and not slot by slot.
        if (MaterialPtr m = r->sharedMaterial(); m && m->transparent) continue;  // see-through things cast none
        if (!Visible(*r, lightViewProj)) continue;
        const GpuMesh* g = gpu.Mesh(r->mesh);
        if (!g) continue;
        Vec3 centre;
        float radius;
        Bounds(*r, centre, radius);
        // The mesh version and the matrix are stored with the caster so that ShadowMapChange can
        // compare them with those of the last drawing.
        casters.push_back({r->mesh.get(), r->mesh->version(), g, r->transform().localToWorldMatrix(), centre, radius});
    }
    // Nothing that casts has moved or changed in the same light frame: the
    // map drawn last still holds (a scene at rest draws it once). When a
    // few have moved, only the texels they cover then or now are cleared
    // and drawn again (every caster, clipped to those): the rest holds.
    const TexelRect change = ShadowMapChange();
    if (change.Area() == 0) return;
    // A full redraw covers the whole map and needs no scissor.
    const bool part = change.Area() < shadowSize * shadowSize;
    stats.shadowTexels = change.Area();

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    if (part) {
        // The scissor limits glClear as well as the draws. Depth outside the rectangle therefore
        // survives from the earlier drawing.
        glEnable(GL_SCISSOR_TEST);
        glScissor(change.x0, change.y0, change.x1 - change.x0, change.y1 - change.y0);
    }
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Both faces write depth, so the winding does not matter here: mirrored transforms need no
    // special case, and open surfaces cast from either side.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes. Without it
    // rounding would let lit surfaces shadow themselves in stripes.
    glPolygonOffset(1.5f, 2.0f);
    shadowProgram.Use();
    shadowProgram.Set("uLightViewProj", lightViewProj);
    const GLint model = shadowProgram.Loc("uModel");
    for (const ShadowCaster& c : casters) {
        glUniformMatrix4fv(model, 1, GL_FALSE, &c.model[0][0]);
        glBindVertexArray(c.gpu->vao);
        glDrawElements(GL_TRIANGLES, c.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    // Remembers what the map now holds. Swapping keeps the storage of both lists; the older one,
    // now in casters, is cleared at the next drawing.
    std::swap(casters, drawnCasters);
    drawnLightViewProj = lightViewProj;
    shadowMapDrawn = true;
}

SceneRenderer::TexelRect SceneRenderer::CasterTexels(const ShadowCaster& c) const {
    // The light's projection is orthographic: a sphere stays a circle.
    const Vec4 at = lightViewProj * Vec4(c.centre, 1);
    // glm stores columns first, so these three values are a row of the matrix, and its length is
    // the number of clip units per world unit along x. In a light volume 40 units wide that is 2 /
    // 40 = 0.05, and a radius of 2 gives rx = 0.1.
    const float rx = c.radius * glm::length(Vec3(lightViewProj[0][0], lightViewProj[1][0], lightViewProj[2][0]));
    const float ry = c.radius * glm::length(Vec3(lightViewProj[0][1], lightViewProj[1][1], lightViewProj[2][1]));
    const float half = 0.5f * float(shadowSize);
    // A texel of margin each side for rounding, clamped to the map.
    auto lo = [&](float ndc) { return std::clamp(int(std::floor((ndc + 1) * half)) - 1, 0, shadowSize); };
    // The upper edge is exclusive. On a map of 1024 texels a circle from -0.1 to 0.1 covers 460.8
    // to 563.2, so lo gives 459 and hi gives 565.
    auto hi = [&](float ndc) { return std::clamp(int(std::ceil((ndc + 1) * half)) + 1, 0, shadowSize); };
    return {lo(at.x - rx), lo(at.y - ry), hi(at.x + rx), hi(at.y + ry)};
}

SceneRenderer::TexelRect SceneRenderer::ShadowMapChange() const {
    // The answer when old and new cannot be compared: nothing drawn yet, another light matrix, or
    // another number of casters. If the light matrix moved, every texel stands for another place.
    const TexelRect all{0, 0, shadowSize, shadowSize};
    if (!shadowMapDrawn || lightViewProj != drawnLightViewProj || casters.size() != drawnCasters.size()) return all;
    // Starts inside out, so that the first rectangle grown into it replaces it entirely. If no
    // caster moved it stays that way, and DrawShadowMap counts on Area() being 0 for it.
    TexelRect change{shadowSize, shadowSize, 0, 0};
    auto grow = [&](const TexelRect& r) {
        change = {std::min(change.x0, r.x0), std::min(change.y0, r.y0), std::max(change.x1, r.x1),
                  std::max(change.y1, r.y1)};
    };
    for (size_t i = 0; i < casters.size(); ++i) {
        const ShadowCaster &now = casters[i], &then = drawnCasters[i];
        // Casters are compared by their place in the list, so a changed order that puts different
        // shapes side by side also redraws the whole map.
        if (!now.SameShape(then)) return all;
        if (now.model == then.model) continue;
        // The new place has to be drawn and the old one erased; without the second the caster
        // would leave its former shadow behind.
        grow(CasterTexels(now));
        grow(CasterTexels(then));
    }
    return change;
}

// Fog starts at its start distance (or at its end, if set nearer): a mesh
// wholly nearer than that shows the same without it.
bool SceneRenderer::MayBeFogged(const MeshRenderer& r, const Vec3& eye) const {
    if (!RenderSettings::fog()) return false;
    Vec3 centre;
    float radius;
    Bounds(r, centre, radius);
    // With the start at 20 and the end at 50, a sphere of radius 3 whose centre is 16 away reaches
    // 19 and draws without fog; at 17 it reaches 20 and counts as fogged. With the end at 5 the
    // limit becomes 4.999.
    const float clear = std::min(RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance() - 0.001f);
    return Distance(centre, eye) + radius >= clear;
}

// An unlit, untextured surface in the fog's own colour: fog leaves it as it is.
bool SceneRenderer::InFogColour(const Material& m) {
    if (m.shader() == "Standard" || m.mainTexture()) return false;
    const Color c = m.color(), fog = RenderSettings::fogColor();
    // Alpha is left out and the match is exact. A colour that is only close still gets its fog, so
    // the shortcut does not alter what is seen.
    return c.r == fog.r && c.g == fog.g && c.b == fog.b;
}

void SceneRenderer::Bounds(const MeshRenderer& r, Vec3& centre, float& radius) const {
    // Gives a sphere in world space around the mesh's box: half the diagonal times the largest
    // axis scale, so it can be too large for the mesh but not too small under uneven scaling. A
    // box of 2 x 2 x 1 has a diagonal of 3 and a radius of 1.5; a scale of (1, -2, 1) makes that
    // 3. The mesh must not be null.
    const Mesh& m = *r.mesh;
    Vec3 s = r.transform().lossyScale();
    float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    radius = glm::length(m.boundsMax - m.boundsMin) * 0.5f * scale;
    centre = Vec3(r.transform().localToWorldMatrix() * Vec4((m.boundsMin + m.boundsMax) * 0.5f, 1));
}

bool SceneRenderer::Visible(const MeshRenderer& r, const Mat4& vp) const {
    Vec3 centre;
    float radius;
    Bounds(r, centre, radius);
    // Planes of the clip volume, with the sphere's reach in clip units.
    Mat4 t = glm::transpose(vp);
    // After the transpose t[i] is row i of the matrix. A point is inside when -w <= x <= w, so
    // t[3] + t[0] is the left plane and t[3] - t[0] the right one; y and z follow in the same way.
    const Vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    const Vec4 world(centre, 1);
    for (const Vec4& p : planes) {
        float len = glm::length(Vec3(p));
        // A plane with no direction cannot cut anything off, so it is skipped.
        if (len <= 0) continue;
        // The planes are not normalized, so the radius is scaled instead: with a normal of length
        // 2 and a radius of 3, the mesh is dropped below -6. A sphere near a corner may pass
        // although it lies outside, which costs a draw but loses nothing.
        if (glm::dot(p, world) < -radius * len) return false;
    }
    return true;
}

void SceneRenderer::BuildSkyDome() {
    // Rings of directions, packed close around the horizon where the
    // gradient changes fastest.
    const int slices = 32;
    std::vector<float> ys;
    for (int i = -8; i <= 8; ++i) {
        float t = float(i) / 8;
        // Squaring pulls the rings towards 0 while copysign keeps the side: i = 1 gives 1/64, i =
        // 4 gives 0.25 and i = 8 gives 1, with the same values below the horizon.
        ys.push_back(std::copysign(t * t, t));
    }
    std::vector<Vec3> verts;
    std::vector<uint32_t> idx;
    for (float y : ys) {
        // The ring's radius puts each vertex on the unit sphere. The max keeps rounding near the
        // poles from giving the root a negative number.
        float r = std::sqrt(std::max(0.0f, 1 - y * y));
        // The last vertex of a ring repeats the first, so the quads below need no wrap-around.
        // That makes 33 vertices a ring.
        for (int s = 0; s <= slices; ++s) {
            float a = 2 * 3.14159265f * float(s) / float(slices);
            verts.push_back({std::cos(a) * r, y, std::sin(a) * r});
        }
    }
    uint32_t row = slices + 1;
    for (uint32_t i = 0; i + 1 < ys.size(); ++i) {
        for (uint32_t s = 0; s < uint32_t(slices); ++s) {
            uint32_t a = i * row + s;
            // Two triangles for each cell between neighbouring rings. The first cell uses vertices
            // 0, 1, 34 and 0, 34, 33.
            idx.insert(idx.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
        }
    }
    skyIndexCount = GLsizei(idx.size());
    glGenVertexArrays(1, &skyVao);
    glGenBuffers(1, &skyVbo);
    glGenBuffers(1, &skyIbo);
    glBindVertexArray(skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vec3)), verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindVertexArray(0);
    // Stars: fixed random directions over the upper sky.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low 8 bits, the weakest in this kind of generator, and keeps 24, as many as a
        // float holds exactly. The result is at least 0 and below 1.
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 160; ++i) {
        // Height runs from 0.08 up to 1, so no star sits on or below the horizon, and r then
        // places the direction on the unit sphere.
        float y = 0.08f + 0.92f * next(), a = 2 * 3.14159265f * next(), r = std::sqrt(1 - y * y);
        starDirs.push_back({std::cos(a) * r, y, std::sin(a) * r});
    }
}

void SceneRenderer::DrawSky(const Mat4& view, const Mat4& proj, const Vec3& eye, float farClip, RenderStats& stats) {
    MaterialPtr m = RenderSettings::skybox();
    if (!m) return;
    // The dome is built by the first camera that shows a sky, so a scene without one does not pay
    // for it.
    if (!skyVao) BuildSkyDome();
    // The sky neither tests nor writes depth, so whatever is drawn after it covers it. It
    // therefore has to come before the opaque pass.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky.Use();
    // Cutting the view down to its rotation drops the camera's position, so the dome stays centred
    // on the eye however far the camera travels.
    sky.Set("uViewRotProj", proj * Mat4(glm::mat3(view)));
    auto colour = [&](const char* uniform, const char* prop, const char* fallback) {
        // The fallback goes one step only: without "_BottomColor" the value asked for is
        // "_HorizonColor", and that one is not checked in turn.
        sky.Set(uniform, m->HasProperty(prop) ? m->GetColor(prop) : m->GetColor(fallback));
    };
    colour("uTop", "_TopColor", Material::kColor);
    colour("uHorizon", "_HorizonColor", "_TopColor");
    colour("uBottom", "_BottomColor", "_HorizonColor");
    colour("uNightTop", "_NightTopColor", "_TopColor");
    colour("uNightHorizon", "_NightHorizonColor", "_HorizonColor");
    colour("uNightBottom", "_NightBottomColor", "_BottomColor");
    float blend = std::clamp(m->GetFloat("_Blend"), 0.0f, 1.0f);
    sky.Set("uBlend", blend);
    glBindVertexArray(skyVao);
    glDrawElements(GL_TRIANGLES, skyIndexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;

    // The sun by day and the stars by night, as sprites far away.
    float sunSize = m->HasProperty("_SunSize") ? m->GetFloat("_SunSize") : 0;
    float stars = m->GetFloat("_Stars");
    Light* sun = Light::sun();
    bool showSun = sun && sunSize > 0 && blend < 1;
    bool showStars = stars > 0 && blend > 0;
    if (!showSun && !showStars) return;
    // Half the far distance keeps the sprites inside the far plane. Their size comes from an
    // angle, so the distance does not change how large they look: at 500 units a star of 0.35
    // degrees has a radius of about 3.05.
    float d = farClip * 0.5f;
    // The view's rotation takes world to camera, so its inverse gives the camera's axes in the
    // world, along which the quads are laid to face the viewer.
    Vec3 camRight = glm::inverse(glm::mat3(view)) * Vec3(1, 0, 0);
    Vec3 camUp = glm::inverse(glm::mat3(view)) * Vec3(0, 1, 0);
    std::vector<SpriteVertex> verts;
    auto quad = [&](const Vec3& dir, float angularRadiusDeg, const Color& c) {
        Vec3 centre = eye + dir * d;
        float r = d * std::tan(angularRadiusDeg * kDeg2Rad);
        Vec3 rx = camRight * r, ry = camUp * r;
        Vec4 col = Rgba(c);
        SpriteVertex a{centre - rx - ry, {0, 0}, col}, b{centre + rx - ry, {1, 0}, col};
        SpriteVertex cc{centre + rx + ry, {1, 1}, col}, e{centre - rx + ry, {0, 1}, col};
        verts.insert(verts.end(), {a, b, cc, a, cc, e});
    };
    if (showSun) {
        Vec3 toSun = -NormalizedOrZero(sun->transform().forward());
        Color sc = m->GetColor("_SunColor");
        // The sun is still drawn a little under the horizon: -0.05 is about 3 degrees below it. A
        // black sun colour counts as no sun.
        if (toSun.y > -0.05f && (sc.r + sc.g + sc.b) > 0) {
            Color glow = sc;
            glow.a = 0.25f * (1 - blend);
            quad(toSun, sunSize * 6, glow);
        }
    }
    // Splits the shared list, because the glow and the discs are drawn in different styles. A 0
    // here means that the sun was skipped, so the test below skips its disc too.
    size_t glowEnd = verts.size();
    if (showSun && glowEnd > 0) {
        Color sc = m->GetColor("_SunColor");
        sc.a = 1 - blend;
        quad(-NormalizedOrZero(sun->transform().forward()), sunSize, sc);
    }
    if (showStars) {
        // Stars come in with the night: with a blend of 0.5 and "_Stars" at 2, the alpha is 0.5 *
        // 1 = 0.5.
        for (const Vec3& s : starDirs) quad(s, 0.35f, Color(1, 1, 1, blend * std::min(stars, 1.0f)));
    }
    if (verts.empty()) return;
    sprite.Use();
    sprite.Set("uViewProj", proj * view);
    sprite.Set("uCameraPos", eye);
    // The third component switches fog, so 0 keeps it off the sun and stars. The same program
    // needs its real values back afterwards, which BeginSpritePasses sets.
    sprite.Set("uFog", Vec3(0, 1, 0));
    sprite.Set("uMainTex", 0);
    glEnable(GL_BLEND);
    FrameUniforms f;
    std::vector<SpriteVertex> glow(verts.begin(), verts.begin() + long(glowEnd));
    std::vector<SpriteVertex> discs(verts.begin() + long(glowEnd), verts.end());
    // The glow goes first so that the disc lies over it.
    DrawSprites(glow, nullptr, SpriteStyle::Glow, 0, f, stats);
    DrawSprites(discs, nullptr, SpriteStyle::SoftRound, 0, f, stats);
    glDisable(GL_BLEND);
}

// The camera's, the sun's and the scene's values, once a pass in each
// program it uses.
void SceneRenderer::SetMeshUniforms(MeshProgram& mp, const FrameUniforms& f) {
    GlProgram& p = mp.program;
    // Marks the program as up to date for this pass. UseMaterial compares this number and comes
    // here only on the program's first use in a pass.
    mp.pass = pass;
    // A material's values can change while its address stays the same, so the cached pointer is
    // dropped and the values are sent again. For the receive flag -1 matches neither 0 nor 1 and
    // has the same effect.
    mp.material = nullptr;
    mp.receive = -1;
    p.Set("uViewProj", f.viewProj);
    p.Set("uCameraPos", f.eye);
    p.Set("uFog", Vec3(RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance(),
                       RenderSettings::fog() ? 1.0f : 0.0f));
    p.Set("uFogColor", Rgb(RenderSettings::fogColor()));
    p.Set("uMainTex", 0);
    if (mp.features & MeshPrograms::kShadows) {
        p.Set("uLightViewProj", lightViewProj);
        // Texture unit 1, where DrawCameras binds the shadow map before the first camera.
        p.Set("uShadowMap", 1);
    }
    if (mp.features & MeshPrograms::kLit) {
        p.Set("uLightDir", f.lightDir);
        p.Set("uLightColor", f.lightColor);
        p.Set("uAmbientSky", Rgb(RenderSettings::ambientLight()));
        p.Set("uAmbientGround", Rgb(RenderSettings::ambientGroundColor()));
    }
}

// Switches program, material and shadow settings only when they change
// from the draw before (a uniform keeps its value in its program).
void SceneRenderer::UseMaterial(MeshProgram& mp, const Material& m, bool receive, const FrameUniforms& f) {
    GlProgram& p = mp.program;
    if (drawState.program != &mp) {
        p.Use();
        drawState.program = &mp;
        if (mp.pass != pass) SetMeshUniforms(mp, f);
    }
    const bool lit = mp.features & MeshPrograms::kLit;
    // Kept per program and not in drawState, because uniforms belong to their program: on coming
    // back to this program with the same material, its values are still in place.
    if (mp.material != &m) {
        mp.material = &m;
        p.Set("uColor", m.color());
        if (mp.features & MeshPrograms::kTexture) SetUvTransform(p, m);
        if (lit) {
            p.Set("uGlossiness", MeshPrograms::Glossiness(m));
            p.Set("uEmission", Rgb(m.GetColor("_EmissionColor")));
        }
    }
    if (mp.features & MeshPrograms::kTexture) {
        const GLuint texture = gpu.Texture(m.mainTexture());
        // The texture binding belongs to the context and not to the program. Another program may
        // have replaced it since, so it is checked even when the material is unchanged.
        if (drawState.texture != texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture);
            drawState.texture = texture;
        }
    }
    if ((mp.features & MeshPrograms::kShadows) && mp.receive != int(receive)) {
        mp.receive = int(receive);
        // Holds the receive switch, the shadow's strength, an unused 0 and 80 percent of
        // shadowDistance, which is 40 for a distance of 50.
        p.Set("uShadow", Vec4(receive ? 1.0f : 0.0f, f.shadowStrength, 0.0f, shadowDistance * 0.8f));
    }
}

void SceneRenderer::DrawMesh(MeshRenderer& r, const FrameUniforms& f, RenderStats& stats, MeshPass pass) {
    // Draws those slots of the mesh that belong to the given pass, one draw call each. A mesh with
    // opaque and see-through slots is therefore handed over in both passes, and each pass skips
    // the other's slots.
    const GpuMesh* g = gpu.Mesh(r.mesh);
    if (!g) return;
    const size_t slots = std::max<size_t>(1, r.sharedMaterialCount());  // none: the default material
    Mat4 model = r.transform().localToWorldMatrix();
    // The inverse transpose keeps normals at right angles to the surface when the scale differs
    // between axes; the model matrix itself would tilt them.
    glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    // A mirrored transform turns the winding round.
    glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
    glBindVertexArray(g->vao);
    const bool fogged = MayBeFogged(r, f.eye);
    for (size_t slot = 0; slot < slots; ++slot) {
        const MaterialPtr& given = r.sharedMaterialAt(slot);
        const Material& m = given ? *given : DefaultMaterial();
        if (m.transparent != (pass == MeshPass::Transparent)) continue;
        Mesh::SubMesh sub = r.mesh->GetSubMesh(int(slot));
        // A slot for which the mesh has no triangles draws nothing.
        if (sub.count == 0) continue;
        const bool receive = r.receiveShadows && f.shadows;
        // Picks the program variant with just the features this draw needs. Fog is left out when
        // the mesh is too near for it or already has the fog's colour.
        MeshProgram& p = meshPrograms.Get(MeshPrograms::FeaturesFor(m, receive, fogged && !InFogColour(m)));
        UseMaterial(p, m, receive, f);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, &model[0][0]);
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
        // With an element buffer bound, the last argument is an offset in bytes: a start at index
        // 300 becomes 1200.
        glDrawElements(GL_TRIANGLES, GLsizei(sub.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(uintptr_t(sub.start) * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += int(sub.count / 3);
    }
}

void SceneRenderer::DrawSprites(const std::vector<SpriteVertex>& verts, const Material* material, SpriteStyle style,
                                GLuint texture, const FrameUniforms& f, RenderStats& stats) {
    // The caller must have set the sprite program's camera and fog and switched blending on; only
    // the blend function is chosen here. Without a material the default sprite material supplies
    // colour and texture.
    if (verts.empty()) return;
    const Material& m = material ? *material : DefaultSpriteMaterial();
    sprite.Use();
    // TextQuads has already worked the material's colour into the vertices, so a tint here would
    // be applied a second time.
    sprite.Set("uColor", style == SpriteStyle::Text ? Color(1, 1, 1, 1) : m.color());
    sprite.Set("uMode", int(style));
    GLuint tex = texture ? texture : gpu.Texture(m.mainTexture());
    sprite.Set("uHasTexture", (texture || m.mainTexture()) ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    bool additive = m.GetFloat("_Additive") > 0.5f;
    // Additive sprites add their colour to the picture and can only brighten it; the others cover
    // it by their alpha. The alpha channel is combined in the same way for both.
    glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    // The buffer gets new storage at each call, so draws issued earlier in the frame keep the data
    // they were given.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(SpriteVertex)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
    ++stats.drawCalls;
    stats.triangles += int(verts.size() / 3);
    (void)f;
}

void SceneRenderer::Ribbon(const std::vector<Vec3>& pts, const std::vector<float>& widths,
                           const std::vector<Color>& colors, const Vec3& eye, std::vector<SpriteVertex>& out) {
    size_t n = pts.size();
    // The strip needs two points, and the division by n - 1 below relies on this. Widths and
    // colours must have an entry for each point.
    if (n < 2) return;
    std::vector<Vec3>& side = ribbonSides;
    side.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its neighbour before to the one after, which smooths
        // the bends. The two ends use themselves in place of the missing neighbour.
        Vec3 along = pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0];
        Vec3 s = glm::cross(NormalizedOrZero(along), NormalizedOrZero(eye - pts[i]));
        // The cross product is at right angles to both the line and the view, so the strip turns
        // its flat side to the eye. Where the line points straight at the eye, or its points
        // coincide, the vector is zero and the strip narrows to nothing.
        side[i] = NormalizedOrZero(s) * (widths[i] * 0.5f);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec4 c0 = Rgba(colors[i]), c1 = Rgba(colors[i + 1]);
        // The texture runs once along the whole strip: five points get 0, 0.25, 0.5, 0.75 and 1.
        float v0 = float(i) / float(n - 1), v1 = float(i + 1) / float(n - 1);
        SpriteVertex a{pts[i] - side[i], {v0, 0}, c0}, b{pts[i] + side[i], {v0, 1}, c0};
        SpriteVertex c{pts[i + 1] + side[i + 1], {v1, 1}, c1}, d{pts[i + 1] - side[i + 1], {v1, 0}, c1};
        out.insert(out.end(), {a, b, c, a, c, d});
    }
}

void SceneRenderer::ParticleQuads(const ParticleSystem& ps, const Vec3& right, const Vec3& up, float sizeScale,
                                  std::vector<SpriteVertex>& out) {
    // Only a local system's positions go through its transform. The transform moves the centres
    // alone, so its scale and rotation do not affect the size or tilt of a quad.
    bool local = !ps.main.worldSpace && !ps.main.screenSpace;
    Mat4 toWorld = local ? ps.transform().localToWorldMatrix() : Mat4(1);
    for (const Particle& p : ps.Particles()) {
        float age = 1 - std::clamp(p.remainingLifetime / p.startLifetime, 0.0f, 1.0f);
        // Moves in a straight line from the start size to its multiple at the end of life: a size
        // of 2 with a factor of 0.5 is 1.5 at half its life. Alpha follows the same rule.
        float size = p.startSize * (1 + (ps.sizeOverLifetime - 1) * age) * sizeScale;
        Color c = p.startColor;
        c.a *= 1 + (ps.alphaOverLifetime - 1) * age;
        if (size <= 0 || c.a <= 0) continue;
        Vec3 centre =
            local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position * (ps.main.screenSpace ? sizeScale : 1.0f);
        float rad = p.rotation * kDeg2Rad;
        // Turns both axes within the plane facing the viewer: at 90 degrees r points along up and
        // u along minus right.
        Vec3 r = (right * std::cos(rad) + up * std::sin(rad)) * (size * 0.5f);
        Vec3 u = (up * std::cos(rad) - right * std::sin(rad)) * (size * 0.5f);
        Vec4 col = Rgba(c);
        SpriteVertex a{centre - r - u, {0, 0}, col}, b{centre + r - u, {1, 0}, col};
        SpriteVertex d{centre + r + u, {1, 1}, col}, e{centre - r + u, {0, 1}, col};
        out.insert(out.end(), {a, b, d, a, d, e});
    }
}

void SceneRenderer::TextQuads(const TextMesh& t, std::vector<SpriteVertex>& out) {
    // Bold text falls back to the regular font when no bold one is loaded. DrawSpritePass must
    // choose by the same rule, since the texture coordinates fit only the font they came from.
    const TextFont& f = t.bold && boldFont.loaded() ? boldFont : font;
    std::vector<std::vector<GlyphQuad>> lineQuads;
    std::vector<float> widths;
    f.Layout(t.text, lineQuads, widths);
    float spacing = t.lineSpacing;
    // Needs at least one line from Layout, as max_element may not be dereferenced on an empty
    // list. Collect has already dropped empty texts.
    float blockW = *std::max_element(widths.begin(), widths.end());
    // The last line adds a height of 1 instead of a spacing: three lines at 1.2 make 2 * 1.2 + 1 =
    // 3.4.
    float blockH = float(lineQuads.size() - 1) * spacing + 1;
    int a = int(t.anchor);
    // The anchor counts through a 3 x 3 grid, with a % 3 as the column and a / 3 as the row. Value
    // 4 is the middle, which shifts the block left by half its width and up by half its height.
    float left = (a % 3 == 0) ? 0 : (a % 3 == 1) ? -blockW * 0.5f : -blockW;
    float top = (a / 3 == 0) ? 0 : (a / 3 == 1) ? blockH * 0.5f : blockH;
    Mat4 m = t.transform().localToWorldMatrix() * glm::scale(Mat4(1), Vec3(t.characterSize));
    Vec4 col = Rgba(t.color);
    if (MaterialPtr mat = t.sharedMaterial()) {
        Color mc = mat->color();
        col *= Vec4(mc.r, mc.g, mc.b, mc.a);
    }
    for (size_t li = 0; li < lineQuads.size(); ++li) {
        float w = widths[li];
        // Alignment shifts a line within the block, apart from the anchor. In a block 10 wide a
        // centred line of 6 starts 2 further right.
        float x0 = left + (t.alignment == TextMesh::Alignment::Left     ? 0
                           : t.alignment == TextMesh::Alignment::Center ? (blockW - w) * 0.5f
                                                                        : blockW - w);
        // With y pointing up, the first baseline lies one ascent below the top and each further
        // line one spacing lower.
        float baseline = top - f.ascent() - float(li) * spacing;
        for (const GlyphQuad& q : lineQuads[li]) {
            auto at = [&](float x, float y) { return Vec3(m * Vec4(x0 + x, baseline + y, 0, 1)); };
            SpriteVertex p0{at(q.min.x, q.min.y), {q.uvMin.x, q.uvMin.y}, col};
            SpriteVertex p1{at(q.max.x, q.min.y), {q.uvMax.x, q.uvMin.y}, col};
            SpriteVertex p2{at(q.max.x, q.max.y), {q.uvMax.x, q.uvMax.y}, col};
            SpriteVertex p3{at(q.min.x, q.max.y), {q.uvMin.x, q.uvMax.y}, col};
            out.insert(out.end(), {p0, p1, p2, p0, p2, p3});
        }
    }
}

// Each camera draws in passes: its background (clear, sky), opaque
// meshes, see-through meshes farthest first, camera-facing sprites
// (trails, particles, 3D text), then debug lines over them. One shadow
// map, from the main camera's view, serves them all.
void SceneRenderer::PrepareShaders(const Engine& engine) {
    // One bit for each combination of features, so materials that need the same variant ask for it
    // once. Disabled renderers and those without a mesh are counted too, so switching one on later
    // finds its variants ready.
    std::bitset<MeshPrograms::kAll + 1> wanted;
    for (const auto& go : engine.Objects()) {
        go->ForEachComponent<MeshRenderer>([&](MeshRenderer* r) {
            const size_t slots = std::max<size_t>(1, r->sharedMaterialCount());
            for (size_t slot = 0; slot < slots; ++slot) {
                const MaterialPtr& given = r->sharedMaterialAt(slot);
                const Material& m = given ? *given : DefaultMaterial();
                // The variants without shadows are wanted even for receivers, because a frame can
                // turn shadows off. Fog comes both ways for the same reason, as it depends on
                // distance and settings.
                for (bool receive : {false, r->receiveShadows}) {
                    for (bool fogged : {false, true}) wanted.set(MeshPrograms::FeaturesFor(m, receive, fogged));
                }
            }
        });
    }
    for (unsigned f = 0; f < wanted.size(); ++f) {
        if (wanted[f]) meshPrograms.Get(f);
    }
}

void SceneRenderer::DrawCameras(int width, int height, GLuint target, RenderStats& stats) {
    std::vector<Camera*> cams = Camera::allCameras();
    stats.cameras = int(cams.size());
    if (cams.empty()) {
        // Nothing looks at the scene: a plain background, as phones show.
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // A height of 0, as a minimised window may report, would otherwise divide by zero.
    const float aspect = height > 0 ? float(width) / float(height) : 1;
    Camera* shadowCam = Camera::main() ? Camera::main() : cams.front();
    // Must come before the target is bound, as it may leave its own framebuffer and viewport set.
    // Both are set again below.
    DrawShadowMap(*shadowCam, aspect, stats);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    LoadTextFonts();
    FrameUniforms f = SunUniforms();
    // The shadow map stays on unit 1 for the whole frame. Unit 0 is made active again for the
    // sprite and material textures.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glActiveTexture(GL_TEXTURE0);

    bool first = true;
    for (Camera* cam : cams) {
        glViewport(0, 0, width, height);
        const Mat4 view = cam->worldToCameraMatrix();
        const Mat4 proj = cam->projectionMatrix(aspect);
        f.viewProj = proj * view;
        f.eye = cam->transform().position();
        f.right = cam->transform().right();
        f.up = cam->transform().up();
        DrawBackground(*cam, first, view, proj, f, stats);
        first = false;
        DrawOpaquePass(f, stats);
        DrawTransparentPass(f, stats);
        BeginSpritePasses(f);
        DrawSpritePass(f, stats);
        DrawDebugPass(f, stats);
        // The transparent pass turned depth writing off, and glClear obeys that setting too.
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

bool SceneRenderer::OnlyBackground(Color& colour) const {
    // Screen-space particles are not looked at here. The colour is meaningful only when the answer
    // is true.
    if (!meshes.empty() || !trails.empty() || !particles.empty() || !texts.empty() || !lines.empty()) return false;
    // With no camera the answer is the black that DrawCameras clears to. With several, a later
    // camera that clears to a solid colour replaces the earlier result, as it would on screen.
    colour = Color(0, 0, 0, 1);
    bool first = true;
    for (Camera* cam : Camera::allCameras()) {
        if (cam->clearFlags == CameraClearFlags::Skybox) return false;
        // As DrawBackground: the first camera clears to its colour even when it asks for depth only.
        if (cam->clearFlags == CameraClearFlags::SolidColor || first) colour = cam->backgroundColor;
        first = false;
    }
    return true;
}

void SceneRenderer::LoadTextFonts() {
    if (texts.empty() || fontTried) return;
    // Set before loading, so a font that fails is reported once and not tried again each frame.
    fontTried = true;
    std::string err;
    if (*GuiFrame::FontFile(false) && !font.Load(GuiFrame::FontFile(false), err)) Debug::LogError("TextMesh: " + err);
    if (*GuiFrame::FontFile(true) && !boldFont.Load(GuiFrame::FontFile(true), err)) Debug::LogError("TextMesh: " + err);
}

SceneRenderer::FrameUniforms SceneRenderer::SunUniforms() const {
    FrameUniforms f;
    if (Light* sun = Light::sun()) {
        f.lightDir = NormalizedOrZero(sun->transform().forward());
        f.lightColor = Rgb(sun->color) * sun->intensity;
        f.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    } else {
        // Without a sun the direct light is black and lit surfaces show the ambient light alone.
        f.lightColor = Vec3(0);
    }
    // Reads what DrawShadowMap decided for this frame, so it has to be called after it.
    f.shadows = shadowsOn;
    return f;
}

// The camera's clear, and its sky when it shows one.
void SceneRenderer::DrawBackground(const Camera& cam, bool first, const Mat4& view, const Mat4& proj,
                                   const FrameUniforms& f, RenderStats& stats) {
    glDepthMask(GL_TRUE);
    // The first camera clears colour even when it asks for depth only; otherwise an earlier
    // picture would show through. Later cameras with that setting draw over what is already there.
    if (cam.clearFlags == CameraClearFlags::SolidColor || (first && cam.clearFlags == CameraClearFlags::Depth)) {
        Color bg = cam.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
        if (cam.clearFlags == CameraClearFlags::Skybox) DrawSky(view, proj, f.eye, cam.farClipPlane, stats);
    }
}

// Opaque surfaces in no particular order (depth sorts them); the visible
// meshes with see-through parts are kept for the transparent pass.
void SceneRenderer::DrawOpaquePass(const FrameUniforms& f, RenderStats& stats) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A new number makes each program take the camera's and the scene's values again on its next
    // use; without it the second camera would draw with the first one's matrix.
    ++pass;
    seeThrough.clear();
    opaque.clear();
    for (MeshRenderer* r : meshes) {
        if (!Visible(*r, f.viewProj)) continue;
        bool anySeeThrough = false;
        for (size_t i = 0; i < r->sharedMaterialCount(); ++i) {
            const MaterialPtr& m = r->sharedMaterialAt(i);
            anySeeThrough |= m && m->transparent;
        }
        const float distance = Distance(r->transform().position(), f.eye);
        // The mesh goes into the opaque list as well, even if all of it is see-through. DrawMesh
        // sorts out the slots.
        if (anySeeThrough) seeThrough.push_back({distance, r});
        // Unlit after lit, each nearest first: hidden pixels are not shaded.
        MaterialPtr first = r->sharedMaterial();
        // Slot 0 speaks for the whole mesh. This affects only the order of drawing, as depth
        // testing settles what is seen.
        const bool lit = (first ? *first : DefaultMaterial()).shader() == "Standard";
        opaque.push_back({lit ? distance : distance + 1e9f, r});
    }
    std::sort(opaque.begin(), opaque.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // Other code has bound programs and textures since the last mesh pass, so what drawState
    // remembers no longer holds.
    drawState = {};
    for (auto& [key, r] : opaque) DrawMesh(*r, f, stats, MeshPass::Opaque);
}

// See-through surfaces: blended, depth tested, not written; farthest first.
void SceneRenderer::DrawTransparentPass(const FrameUniforms& f, RenderStats& stats) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Blending depends on the order, so the far surfaces must already be in the picture when the
    // near ones go over them. The distance is taken to the object's origin, one value for the
    // whole mesh.
    std::sort(seeThrough.begin(), seeThrough.end(), [](auto& a, auto& b) { return a.first > b.first; });
    drawState = {};
    ++pass;
    for (auto& [d, r] : seeThrough) DrawMesh(*r, f, stats, MeshPass::Transparent);
    // The last mesh may have been mirrored and left the winding reversed. Culling goes off because
    // camera-facing quads should show whichever way they wind.
    glFrontFace(GL_CW);
    glDisable(GL_CULL_FACE);
}

// The sprite program's camera and fog, shared by the sprite and debug passes.
void SceneRenderer::BeginSpritePasses(const FrameUniforms& f) {
    // Has to run again for each camera, after its background: DrawSky leaves its own fog values in
    // this program. Blending on and depth writing off carry over from the transparent pass.
    sprite.Use();
    sprite.Set("uViewProj", f.viewProj);
    sprite.Set("uCameraPos", f.eye);
    sprite.Set("uFog", Vec3(RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance(),
                            RenderSettings::fog() ? 1.0f : 0.0f));
    sprite.Set("uFogColor", Rgb(RenderSettings::fogColor()));
    sprite.Set("uMainTex", 0);
}

// Camera-facing geometry built each frame: trails, particles, 3D text.
void SceneRenderer::DrawSpritePass(const FrameUniforms& f, RenderStats& stats) {
    std::vector<SpriteVertex>& verts = spriteScratch;
    std::vector<Vec3>& pts = ribbonPoints;
    std::vector<float>& widths = ribbonWidths;
    std::vector<Color>& colors = ribbonColors;
    for (TrailRenderer* t : trails) {
        pts.clear();
        widths.clear();
        colors.clear();
        const auto& points = t->Points();
        float now = Time::time();
        // Counts down without going below zero, which an unsigned index could not show: the test
        // comes before the decrement takes effect in the body.
        for (size_t i = points.size(); i-- > 0;) {  // head first
            // Age runs from 0 at the head to 1 at the end of the trail's time. With a time of 2, a
            // point 0.5 seconds old has age 0.25, and a width going from 1 to 0 is 0.75 there.
            float age = t->time > 0 ? std::clamp((now - points[i].time) / t->time, 0.0f, 1.0f) : 0;
            pts.push_back(points[i].position);
            widths.push_back(t->startWidth + (t->endWidth - t->startWidth) * age);
            colors.push_back(Color::Lerp(t->startColor, t->endColor, age));
        }
        verts.clear();
        Ribbon(pts, widths, colors, f.eye, verts);
        MaterialPtr m = t->sharedMaterial();
        DrawSprites(verts, m.get(), SpriteStyle::Ribbon, 0, f, stats);
    }
    for (ParticleSystem* ps : particles) {
        verts.clear();
        ParticleQuads(*ps, f.right, f.up, 1, verts);
        MaterialPtr m = ps->sharedMaterial();
        DrawSprites(verts, m.get(), SpriteStyle::SoftRound, 0, f, stats);
    }
    // The regular font is the condition for all text, including bold.
    if (font.loaded()) {
        for (TextMesh* t : texts) {
            verts.clear();
            TextQuads(*t, verts);
            const TextFont& tf = t->bold && boldFont.loaded() ? boldFont : font;
            DrawSprites(verts, nullptr, SpriteStyle::Text, tf.texture(), f, stats);
        }
    }
}

// Debug and predictor lines, over the scene.
void SceneRenderer::DrawDebugPass(const FrameUniforms& f, RenderStats& stats) {
    std::vector<SpriteVertex>& verts = spriteScratch;
    for (const Lines& l : lines) {
        verts.clear();
        const std::vector<Vec3>& pts = *l.points;
        // Ribbon wants a width and a colour for each point, so the line's single values are
        // repeated.
        ribbonWidths.assign(pts.size(), l.width);
        ribbonColors.assign(pts.size(), l.color);
        Ribbon(pts, ribbonWidths, ribbonColors, f.eye, verts);
        // Passing the white texture keeps the default sprite material's own texture out of it.
        DrawSprites(verts, nullptr, SpriteStyle::Plain, gpu.White(), f, stats);
    }
}

void SceneRenderer::DrawScreenSpace(int width, int height, float scale) {
    if (screenParticles.empty()) return;
    // These draws are not added to the frame's statistics.
    RenderStats ignored;
    FrameUniforms f;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    sprite.Use();
    // World units are screen pixels, y up.
    sprite.Set("uViewProj", glm::orthoLH_NO(0.0f, float(width), 0.0f, float(height), -1000.0f, 1000.0f));
    sprite.Set("uCameraPos", Vec3(0));
    sprite.Set("uFog", Vec3(0, 1, 0));
    sprite.Set("uMainTex", 0);
    std::vector<SpriteVertex>& verts = spriteScratch;
    for (ParticleSystem* ps : screenParticles) {
        verts.clear();
        // The axes are the screen's own, so the quads lie flat. With a scale of 2, a particle of
        // size 10 at (100, 50) is drawn at (200, 100) with size 20.
        ParticleQuads(*ps, Vec3(1, 0, 0), Vec3(0, 1, 0), scale, verts);
        // Depth means nothing on the screen, and a particle that drifted beyond 1000 in z would
        // otherwise be clipped by the projection.
        for (SpriteVertex& v : verts) v.position.z = 0;
        MaterialPtr m = ps->sharedMaterial();
        DrawSprites(verts, m.get(), SpriteStyle::SoftRound, 0, f, ignored);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace zv
