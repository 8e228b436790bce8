#pragma once
// GPU copies of meshes and textures, made on first use, refreshed when the
// CPU data's version grows, and freed once the CPU object is gone.
// Internal to the drawing system.

#include <memory>
#include <unordered_map>

#include "engine/render/gl.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace zv {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    std::weak_ptr<Mesh> owner;
};

struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    std::weak_ptr<Texture> owner;
};

class GpuCache {
public:
    ~GpuCache();
    const GpuMesh* Mesh(const MeshPtr& mesh);
    GLuint Texture(const TexturePtr& texture);
    // A 1x1 white texture for materials without one.
    GLuint White();
    // Frees the copies of meshes and textures that no longer exist.
    void Collect();

private:
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    GLuint white = 0;
};

}  // namespace zv
