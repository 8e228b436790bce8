/*
 * Uploads meshes and textures to GL on demand and keeps the copies in maps keyed by the CPU
 * object's id. Mesh and Texture compare the stored version with the object's own and upload again
 * only when they differ. Each entry holds its owner weakly, so the cache keeps no CPU object
 * alive, and Collect deletes the entries whose owner has gone. All of it, the destructor included,
 * needs the GL context current.
 */
#include "engine/render/gpu_cache.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zv {

namespace {

void Free(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m = GpuMesh{};
}

}  // namespace

GpuCache::~GpuCache() {
    for (auto& [id, m] : meshes) Free(m);
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    if (white) glDeleteTextures(1, &white);
}

const GpuMesh* GpuCache::Mesh(const MeshPtr& mesh) {
    if (!mesh || mesh->indices.empty()) return nullptr;
    // A new id gets an empty entry, whose vao of 0 leads to the creation below. The map keeps its
    // elements in place as it grows, so the returned pointer holds until Collect erases the entry.
    GpuMesh& g = meshes[mesh->id()];
    if (g.vao && g.version == mesh->version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(Vertex)), mesh->vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array records the index buffer binding, so this has to happen while g.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
                 GL_STATIC_DRAW);
    // Locations 0, 1 and 2 are those GlProgram::Build gives to aPos, aNormal and aUv.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    // Unbound so that later index buffer bindings don't change this mesh.
    glBindVertexArray(0);
    g.indexCount = GLsizei(mesh->indices.size());
    g.version = mesh->version();
    g.owner = mesh;
    return &g;
}

GLuint GpuCache::Texture(const TexturePtr& texture) {
    if (!texture) return White();
    GpuTexture& g = textures[texture->id()];
    if (g.id && g.version == texture->version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored from the top; texture coordinates have v going up.
    std::vector<uint8_t> flipped(texture->pixels().size());
    size_t row = size_t(texture->width()) * 4;
    for (int y = 0; y < texture->height(); ++y) {
        // With a height of 4, stored row 0 lands in row 3, the last one GL receives and thus the
        // top at v = 1.
        std::copy_n(&texture->pixels()[size_t(y) * row], row, &flipped[size_t(texture->height() - 1 - y) * row]);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    bool linear = texture->filter == Texture::Filter::Bilinear;
    GLint wrap = texture->wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    if (texture->mipmaps) {
        // Comes after the upload because the smaller levels are computed from the new pixels.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    } else {
        // GL's default minifying filter expects mipmaps, and a texture without them would count as
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    }
    g.version = texture->version();
    g.owner = texture;
    return g.id;
}

GLuint GpuCache::White() {
    if (white) return white;
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    // White leaves a colour unchanged when multiplied with it.
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return white;
}

void GpuCache::Collect() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired()) {
            Free(it->second);
            // erase returns the next entry, so the loop advances by itself only when nothing was
            // removed.
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zv
