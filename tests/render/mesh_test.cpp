/*
 * Checks the built-in shapes and the OBJ reader on plain mesh data, with no engine involved.
 * Shapes come from the library by name, are shared between callers, and are tested for bounds and
 * for triangles that face outwards. OBJ text is parsed in memory into vertices, indices and one
 * index range per material, or refused with a message that gives file and line.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh.h"

namespace zv {
namespace {

// Every triangle's winding agrees with its vertices' normals (outward), so
// back-face culling keeps the outside.
void ExpectOutwardWinding(const Mesh& m) {
    // A whole number of triangles keeps i + 1 and i + 2 within the index list in the loop below.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    int bad = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        // A triangle with coinciding corners has no area and so no facing to compare.
        if (glm::length(n) < 1e-9f) continue;
        // The sum of the corner normals stands for the face's outward direction, which works for
        // smooth shapes too. A right angle counts as bad.
        if (glm::dot(n, a.normal + b.normal + c.normal) <= 0) ++bad;
    }
    EXPECT_EQ(bad, 0) << m.name;
}

TEST(Mesh, BuiltInShapesHaveTheirSizeAndFaceOutwards) {
    struct Case {
        const char* name;
        Vec3 min, max;
    } cases[] = {
        {"box", Vec3(-0.5f), Vec3(0.5f)},
        {"sphere", Vec3(-0.5f), Vec3(0.5f)},
        {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"plane", {-5, 0, -5}, {5, 0, 5}},
        {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        MeshPtr m = MeshLibrary::Get(c.name);
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(MeshLibrary::Get(c.name), m) << "shared";
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m->boundsMin[k], c.min[k], 1e-4f) << c.name;
            EXPECT_NEAR(m->boundsMax[k], c.max[k], 1e-4f) << c.name;
        }
        ExpectOutwardWinding(*m);
    }
    // The quad faces a camera looking along +z.
    EXPECT_EQ(MeshLibrary::Get("quad")->vertices[0].normal, Vec3(0, 0, -1));
}

TEST(Mesh, ObjWithMaterialsBecomesSubMeshes) {
    const char* obj = R"(# two triangles, two materials
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
usemtl Body
f 1/1 2/2 3/3
usemtl Trim
f 1 3 4
)";
    std::string err;
    MeshPtr m = Mesh::ParseObj(obj, "two.obj", err);
    ASSERT_TRUE(m) << err;
    // Corners are matched by the whole index group, so four positions become six vertices: three
    // with texture coordinates and three without.
    EXPECT_EQ(m->vertices.size(), 6u);  // 1/1 and plain 1 (3/3 and 3) are different corners
    ASSERT_EQ(m->subMeshCount(), 2);
    // Ranges count indices, not triangles: the first covers 0 to 2 and the second starts at 3.
    EXPECT_EQ(m->GetSubMesh(0).count, 3u);
    EXPECT_EQ(m->GetSubMesh(1).start, 3u);
    EXPECT_EQ(m->GetSubMesh(5).start, 3u);  // past the end: the last one
    // No normals given: flat ones from the winding.
    EXPECT_NEAR(m->vertices[0].normal.z, 1, 1e-5f);
}

TEST(Mesh, BrokenObjFilesNameTheLine) {
    struct Case {
        const char* text;
        const char* mentions;
    } cases[] = {
        {"v 0 0\n", "bad.obj:1"},
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "bad.obj:3"},
        {"v 0 0 0\nf 1 x 1\n", "bad.obj:2"},
        {"v 0 0 0\n", "no faces"},
    };
    // Lines count from 1. The second case has two vertices and a face asking for a third, and the
    // face's line is the one reported; a file without faces has no line to name.
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(Mesh::ParseObj(c.text, "bad.obj", err)) << c.text;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
    std::string err;
    EXPECT_FALSE(MeshLibrary::Get("../../etc/passwd", &err));
    EXPECT_NE(err.find("not a mesh name"), std::string::npos) << err;
}

}  // namespace
}  // namespace zv
