#pragma once
// Triangle meshes in CPU memory; the renderer uploads them on first use and
// again when version() grows.
//
// Built-in shapes (centred on the origin, 1 unit across unless noted):
//   "box"       1 x 1 x 1 cube
//   "sphere"    diameter 1
//   "capsule"   radius 0.5, 2 high, along y
//   "cylinder"  radius 0.5, 2 high, along y
//   "cone"      base radius 0.5 at y = -0.5, tip at y = 0.5
//   "plane"     10 x 10 in x-z, facing +y
//   "quad"      1 x 1 in x-y, facing -z (towards a camera looking along +z)
// Other names load assets/meshes/<name>.obj (positions, normals, texture
// coordinates; polygons are fanned into triangles; each "usemtl" starts a
// sub-mesh, drawn with the renderer's material of the same slot).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/load_context.h"

namespace zv {

struct Vertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
};

class Mesh {
public:
    std::string name;
    std::vector<Vertex> vertices;
    // Triangles, three indices each, wound counter-clockwise seen from the
    // front in a right-handed view (the renderer accounts for the
    // left-handed world).
    std::vector<uint32_t> indices;
    // Ranges of `indices` drawn with one material slot each; none means one
    // range over all of them.
    struct SubMesh {
        uint32_t start = 0, count = 0;
    };
    std::vector<SubMesh> subMeshes;
    int subMeshCount() const { return subMeshes.empty() ? 1 : int(subMeshes.size()); }
    SubMesh GetSubMesh(int i) const;

    Vec3 boundsMin{0}, boundsMax{0};
    void RecalculateBounds();
    void Touch() { ++ver; }
    uint64_t version() const { return ver; }
    uint64_t id() const { return uid; }

    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> Box(Vec3 size = Vec3(1));
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int slices = 32, int stacks = 16);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int slices = 32);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int slices = 32);
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int slices = 32);
    static std::shared_ptr<Mesh> Plane(float size = 10, int divisions = 10);
    static std::shared_ptr<Mesh> Quad(float size = 1);

    // Reads Wavefront OBJ text; none with the reason.
    static std::shared_ptr<Mesh> ParseObj(const std::string& text, const std::string& file, std::string& error);

private:
    uint64_t ver = 1;
    uint64_t uid;
};

using MeshPtr = std::shared_ptr<Mesh>;

class MeshLibrary {
public:
    // A built-in shape or assets/meshes/<name>.obj, made once and shared.
    static MeshPtr Get(const std::string& name, std::string* error = nullptr);
    static void Clear();
};

// A mesh field: a built-in shape or mesh asset name, or null for none.
template <>
struct FieldCodec<MeshPtr> {
    static std::string Read(const nlohmann::json& j, MeshPtr& out, LoadContext& ctx);
};

}  // namespace zv
