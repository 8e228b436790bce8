/*
 * Gives C++ code access to the built-in shader texts as plain C strings. Being extern, each name
 * needs exactly one definition in the program, and neither pointer nor text is writable.
 */
#pragma once
// GLSL ES 3.00 sources of the built-in shaders.

namespace zv::shaders {

extern const char* const kMeshVertex;
extern const char* const kStandardFragment;
extern const char* const kUnlitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kBlitVertex;
extern const char* const kBlitFragment;
extern const char* const kGuiVertex;
extern const char* const kGuiFragment;

}  // namespace zv::shaders
