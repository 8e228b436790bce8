/*
 * Wraps one linked GL program and sends typed values to its uniforms. Build has to succeed first,
 * then Use makes the program current, and only then do the Set overloads reach it, because
 * glUniform calls write to whichever program is current, not to the one named by id.
 */
#pragma once
// A linked GLSL ES 3.00 program with its uniform locations looked up once.

#include <string>
#include <unordered_map>

#include "engine/base/math.h"
#include "engine/render/gl.h"

namespace zv {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's message.
    bool Build(const char* name, const char* vertex, const char* fragment, std::string& error);
    void Use() const { glUseProgram(id); }
    GLint Loc(const char* uniform);

    void Set(const char* u, float v) { glUniform1f(Loc(u), v); }
    void Set(const char* u, int v) { glUniform1i(Loc(u), v); }
    void Set(const char* u, const Vec2& v) { glUniform2f(Loc(u), v.x, v.y); }
    void Set(const char* u, const Vec3& v) { glUniform3f(Loc(u), v.x, v.y, v.z); }
    void Set(const char* u, const Vec4& v) { glUniform4f(Loc(u), v.x, v.y, v.z, v.w); }
    void Set(const char* u, const Color& c) { glUniform4f(Loc(u), c.r, c.g, c.b, c.a); }
    void Set(const char* u, const Mat4& m) { glUniformMatrix4fv(Loc(u), 1, GL_FALSE, &m[0][0]); }
    // GL_FALSE means no transpose: glm stores a matrix column by column, the order GL reads.
    void Set(const char* u, const glm::mat3& m) { glUniformMatrix3fv(Loc(u), 1, GL_FALSE, &m[0][0]); }

private:
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
};

}  // namespace zv
