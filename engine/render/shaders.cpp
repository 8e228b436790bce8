/*
 * Holds the GLSL ES 3.00 sources for lit and unlit meshes, the shadow map, the sky, sprites, a
 * full-screen copy and the interface. Values pass from a vertex shader to its fragment shader by
 * name, so an out and its in must change together; the mesh vertex shader feeds both the lit and
 * the unlit fragment shader. Attribute locations are shared too: 0 is position, 1 normal, 2
 * texture coordinates, 3 colour. The version line must stay first in a source, so a variant's
 * defines can only go in after it.
 */
#include "engine/render/shaders.h"

namespace zv::shaders {

// Linear fog by distance from the eye; uFog = (start, end, on). A mesh
// variant with NO_FOG defined is for surfaces the fog cannot change.
#define ZV_FOG                                                                       \
    "uniform vec3 uFog;\n"                                                           \
    "uniform vec3 uFogColor;\n"                                                      \
    "vec3 applyFog(vec3 c, float dist) {\n"                                          \
    "#ifdef NO_FOG\n"                                                                \
    "    return c;\n"                                                                \
    "#else\n"                                                                        \
    "    if (uFog.z < 0.5) return c;\n"                                              \
    "    float f = clamp((uFog.y - dist) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);\n" \
    "    return mix(uFogColor, c, f);\n"                                             \
    "#endif\n"                                                                       \
    "}\n"

// The mesh shaders are built in variants (mesh_programs.h): TEXTURE,
// SHADOWS and HIGHLIGHT are defined for the features a variant draws,
// NO_FOG for one that draws no fog.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;  // tiling xy, offset zw
out vec3 vWorld;
out vec3 vNormal;
#ifdef TEXTURE
out vec2 vUv;
#endif
#ifdef SHADOWS
uniform mat4 uLightViewProj;  // orthographic: w stays 1
out vec3 vLight;              // in the shadow map's [0, 1] cube
#endif
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
#ifdef TEXTURE
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
#ifdef SHADOWS
    vLight = (uLightViewProj * world).xyz * 0.5 + 0.5;
#endif
    gl_Position = uViewProj * world;
}
)";

// Shadow scales only the sun's diffuse and highlight; ambient, rim and emission stay. Points
// outside the map count as lit. The bias grows from 0.0015 facing the light to 0.0045 edge-on,
// where a surface would otherwise shade itself most easily. With a fade start of 48 the fade is 48
// * 0.25 + 1 = 13 long, so shadows are gone at 61. Wrapped diffuse is 0.4 / 1.4, about 0.29, at a
// right angle to the light and reaches zero at ndl = -0.4. Zero gloss gives no highlight, the same
// result as leaving HIGHLIGHT out. sampler2DShadow has no default precision in GLSL ES, hence its
// own precision line.
const char* const kStandardFragment =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp sampler2DShadow;\n" ZV_FOG
    R"(uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uEmission;
uniform float uGlossiness;
uniform vec3 uLightDir;      // the way the light travels
uniform vec3 uLightColor;    // colour x intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadow;        // on, strength, unused, fade start
in vec3 vWorld;
in vec3 vNormal;
#ifdef TEXTURE
in vec2 vUv;
#endif
#ifdef SHADOWS
in vec3 vLight;
#endif
out vec4 oColor;

float shadowLight(float ndl, float dist) {
#ifndef SHADOWS
    return 1.0;
#else
    if (uShadow.x < 0.5) return 1.0;
    vec3 p = vLight;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - clamp(ndl, 0.0, 1.0));
    // One comparison, filtered bilinearly by the sampler (a 2x2 soft edge).
    float lit = texture(uShadowMap, vec3(p.xy, p.z - bias));
    float fade = clamp((dist - uShadow.w) / (uShadow.w * 0.25 + 1.0), 0.0, 1.0);
    return mix(1.0 - uShadow.y * (1.0 - lit), 1.0, fade);
#endif
}

void main() {
#ifdef TEXTURE
    vec4 base = uColor * texture(uMainTex, vUv);
#else
    vec4 base = uColor;
#endif
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uLightDir;
    vec3 toEye = uCameraPos - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    float ndl = dot(n, l);
    // Wrapped diffuse keeps the dark side soft.
    float diffuse = clamp((ndl + 0.4) / 1.4, 0.0, 1.0);
    float lit = shadowLight(ndl, dist);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
#ifdef HIGHLIGHT
    vec3 h = normalize(l + v);
    float gloss = clamp(uGlossiness, 0.0, 1.0);
    float highlight = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, gloss)) * gloss * 0.5 * step(0.0, ndl) * lit;
#else
    float highlight = 0.0;
#endif
    float edge = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float rim = edge * edge * edge * 0.12;
    vec3 c = base.rgb * (ambient * 0.55 + uLightColor * diffuse * 0.62 * lit)
           + uLightColor * highlight + uAmbientSky * rim + uEmission;
    oColor = vec4(applyFog(c, dist), base.a);
}
)";

// Ignores light and shadow, but still needs the world position and the eye for fog. With fog from
// 20 to 100, a fragment at distance 60 gets (100 - 60) / 80 = 0.5, half its own colour and half
// the fog's. Alpha is left as it was, so fog does not make a see-through surface more solid.
const char* const kUnlitFragment =
    "#version 300 es\n"
    "precision highp float;\n" ZV_FOG
    R"(uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uCameraPos;
in vec3 vWorld;
#ifdef TEXTURE
in vec2 vUv;
#endif
out vec4 oColor;
void main() {
#ifdef TEXTURE
    vec4 base = uColor * texture(uMainTex, vUv);
#else
    vec4 base = uColor;
#endif
    oColor = vec4(applyFog(base.rgb, length(uCameraPos - vWorld)), base.a);
}
)";

// Transforms a position by the same model and light matrices as the mesh vertex shader uses for
// vLight. The two must agree: the lit shader compares its own depth with the one stored here, and
// a difference would shift shadows or make surfaces shade themselves.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// Writes no colour because the map needs only depth, which the rasteriser stores by itself. The
// empty shader has to exist all the same, as a GLSL ES program does not link without a fragment
// stage.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The sky is a dome of directions around the eye, coloured per vertex from
// the gradient (cheap to fill); the sun and the stars are sprites on top.
const char* const kSkyVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uViewRotProj;
uniform vec4 uTop, uHorizon, uBottom;
uniform vec4 uNightTop, uNightHorizon, uNightBottom;
uniform float uBlend;
out vec3 vColor;
vec3 gradient(vec3 top, vec3 horizon, vec3 bottom, float y) {
    if (y >= 0.0) return mix(horizon, top, pow(clamp(y, 0.0, 1.0), 0.6));
    return mix(horizon, bottom, pow(clamp(-y, 0.0, 1.0), 0.4));
}
void main() {
    float b = clamp(uBlend, 0.0, 1.0);
    vec3 day = gradient(uTop.rgb, uHorizon.rgb, uBottom.rgb, aPos.y);
    vec3 night = gradient(uNightTop.rgb, uNightHorizon.rgb, uNightBottom.rgb, aPos.y);
    vColor = mix(day, night, b);
    gl_Position = (uViewRotProj * vec4(aPos, 1.0)).xyww;
}
)";

// The blend of day and night is already done per vertex, so this only passes on the interpolated
// colour. The vertex shader's xyww makes depth w / w = 1, the far plane; against a depth buffer
// cleared to 1, a strict less-than test would reject the whole sky.
const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// Camera-facing sprites, ribbons, lines and text, built on the CPU each
// frame. uMode: 0 plain, 1 soft round sprite, 2 ribbon with soft edges,
// 3 text (coverage from the atlas's red channel), 4 glow (fading from the
// middle).
const char* const kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The order of the branches matters: text is tested first, so its atlas changes only alpha, and
// any other textured sprite takes its shape from the texture instead of from uMode. For the round
// and glow shapes r is 0 in the middle and 1 at the middle of a side, so the quad's corners are
// fully clear. A ribbon is solid for v from 0.25 to 0.75 and fades to both sides; a glow halfway
// out has 0.5 * 0.5 = 0.25 of its alpha. Nearly clear fragments are discarded, so they touch
// neither colour nor depth.
const char* const kSpriteFragment =
    "#version 300 es\n"
    "precision highp float;\n" ZV_FOG
    R"(uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uMode;
uniform int uHasTexture;
uniform vec3 uCameraPos;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
out vec4 oColor;
void main() {
    vec4 c = vColor * uColor;
    if (uMode == 3) {
        c.a *= texture(uMainTex, vUv).r;
    } else if (uHasTexture == 1) {
        c *= texture(uMainTex, vUv);
    } else if (uMode == 1) {
        float r = length(vUv - 0.5) * 2.0;
        float w = fwidth(r);
        c.a *= 1.0 - smoothstep(0.78 - w, 1.0, r);
    } else if (uMode == 2) {
        float e = min(vUv.y, 1.0 - vUv.y) * 2.0;
        c.a *= smoothstep(0.0, 0.5, e);
    } else if (uMode == 4) {
        float r = length(vUv - 0.5) * 2.0;
        float g = max(1.0 - r, 0.0);
        c.a *= g * g;
    }
    if (c.a <= 0.002) discard;
    oColor = vec4(applyFog(c.rgb, length(uCameraPos - vWorld)), c.a);
}
)";

// Makes one triangle from gl_VertexID alone, so a draw needs three vertices and no vertex buffer.
// Ids 0, 1 and 2 give p = (0, 0), (2, 0) and (0, 2), which land at (-1, -1), (3, -1) and (-1, 3).
// The part inside the screen has vUv from 0 to 1, and there is no diagonal seam as with two
// triangles.
const char* const kBlitVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is forced to 1, so whatever blending left in the source's alpha does not reach the target.
const char* const kBlitFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
out vec4 oColor;
void main() { oColor = vec4(texture(uTex, vUv).rgb, 1.0); }
)";

// The interface: flat triangles in pixels, tinted by their vertex colour;
// the font atlas is white with coverage in alpha, so text and shapes (drawn
// from its white texel) are read the same way.
const char* const kGuiVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

const char* const kGuiFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor * texture(uAtlas, vUv); }
)";

}  // namespace zv::shaders
