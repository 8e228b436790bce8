/*
 * Compiles a vertex and a fragment shader, links them and remembers where the uniforms are. Build
 * has to succeed before Loc is called, since locations exist only in a linked program.
 */
#include "engine/render/gl_program.h"

#include <vector>

namespace zv {

namespace {

GLuint Compile(GLenum type, const char* source, std::string& log) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so an empty log still reads as a valid string.
        std::vector<char> text(size_t(len > 0 ? len : 1));
        glGetShaderInfoLog(s, GLsizei(text.size()), nullptr, text.data());
        log = text.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id) glDeleteProgram(id);
}

bool GlProgram::Build(const char* name, const char* vertex, const char* fragment, std::string& error) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
    if (!vs) return error = std::string(name) + " vertex shader: " + log, false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        return error = std::string(name) + " fragment shader: " + log, false;
    }
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    // Locations take effect only at link time, so they are bound first. 0 to 2 match the position,
    // normal and uv arrays that GpuCache::Mesh sets up.
    glBindAttribLocation(id, 0, "aPos");
    glBindAttribLocation(id, 1, "aNormal");
    glBindAttribLocation(id, 2, "aUv");
    glBindAttribLocation(id, 3, "aColor");
    glLinkProgram(id);
    // GL only marks attached shaders for deletion; they go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {0};
        glGetProgramInfoLog(id, sizeof(text) - 1, nullptr, text);
        error = std::string(name) + " program: " + text;
        return false;
    }
    return true;
}

GLint GlProgram::Loc(const char* uniform) {
    auto it = locations.find(uniform);
    if (it != locations.end()) return it->second;
    GLint l = glGetUniformLocation(id, uniform);
    // A uniform the program lacks gives -1, which is stored too; GL ignores values set at -1.
    locations.emplace(uniform, l);
    return l;
}

}  // namespace zv
