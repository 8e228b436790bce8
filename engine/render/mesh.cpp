/*
 * Generates the built-in shapes, parses OBJ text and serves both by name from a shared cache. The
 * shape makers append vertices and then send faces through AddTriangle, which settles the winding
 * from the vertex normals, so normals have to be in place before a face is added; Named then sets
 * the name and the bounds. ParseObj instead keeps the file's own winding and fills in missing
 * normals at the end. MeshLibrary::Get tries the built-in names first and reads a file only for
 * other names.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/asset_cache.h"
#include "engine/base/paths.h"
#include "engine/core/field_codec.h"

namespace zv {

namespace {

// Counting starts at 1, which leaves 0 free, and the counter is atomic so that meshes made on
// different threads still get different ids.
std::atomic<uint64_t> nextMeshId{1};

// Adds a triangle so that its winding agrees with the normal of its first
// vertex (outward), whatever order the generator produced.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    const Vec3& pa = m.vertices[a].position;
    Vec3 n = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    // The sum of the three normals gives the outward side even where the corners differ, as on a
    // sphere. A negative dot product means the triangle faces inward, and swapping b and c turns
    // it round; exactly 0, as for a triangle without area, keeps the order given.
    Vec3 want = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    if (glm::dot(n, want) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners go round the edge of the quad, which is cut from a to c.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

// A surface of revolution about y from a profile of (radius, y, normal)
// rings; v runs from the bottom (0) to the top (1).
struct Ring {
    float radius, y;
    Vec2 normal;  // (outward, up)
    float v;
};

// Adds slices + 1 vertices per ring and joins neighbouring rings. The first and last vertex of a
// ring share a position but have u = 0 and u = 1; with one shared vertex the texture would run
// backwards across the last slice.
void Revolve(Mesh& m, const std::vector<Ring>& rings, int slices) {
    uint32_t base = uint32_t(m.vertices.size());
    for (const Ring& r : rings) {
        for (int s = 0; s <= slices; ++s) {
            float a = 2 * kPi * float(s) / float(slices);
            float cx = std::cos(a), sz = std::sin(a);
            Vertex v;
            v.position = {cx * r.radius, r.y, sz * r.radius};
            // The tiny upward term keeps normalize from dividing by zero if a ring has a zero
            // normal.
            v.normal = glm::normalize(Vec3(cx * r.normal.x, r.normal.y, sz * r.normal.x) + Vec3(0, 1e-6f, 0));
            v.uv = {float(s) / float(slices), r.v};
            m.vertices.push_back(v);
        }
    }
    uint32_t row = uint32_t(slices + 1);
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int s = 0; s < slices; ++s) {
            // a and b lie on ring i, d and c on the next. With 32 slices a row is 33 vertices, so
            // base 0, i = 1 and s = 2 give a = 35, b = 36, c = 69 and d = 68.
            uint32_t a = base + uint32_t(i) * row + uint32_t(s);
            uint32_t b = a + 1, c = a + row + 1, d = a + row;
            const Ring& r0 = rings[i];
            const Ring& r1 = rings[i + 1];
            // Where a ring shrinks to a point, one of the quad's two triangles would have no area,
            // so only the other is added. The test leaves some slack because the cosine of a
            // quarter turn does not come out as exactly 0 in floats.
            if (r0.radius <= 1e-6f) {
                AddTriangle(m, a, c, d);
            } else if (r1.radius <= 1e-6f) {
                AddTriangle(m, a, b, c);
            } else {
                AddQuad(m, a, b, c, d);
            }
        }
    }
}

// A flat disc, fanned around a centre vertex. It has rim vertices of its own: those of the side
// carry outward normals, and sharing them would shade the edge as if it were rounded.
void Cap(Mesh& m, float radius, float y, bool up, int slices) {
    uint32_t centre = uint32_t(m.vertices.size());
    Vec3 n(0, up ? 1 : -1, 0);
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= slices; ++s) {
        float a = 2 * kPi * float(s) / float(slices);
        m.vertices.push_back({{std::cos(a) * radius, y, std::sin(a) * radius},
                              n,
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (int s = 0; s < slices; ++s) AddTriangle(m, centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s));
}

// The last step of each shape maker: the bounds are measured from the vertices, so all of them
// must be in by now.
MeshPtr Named(MeshPtr m, const char* name) {
    m->name = name;
    m->RecalculateBounds();
    return m;
}

}  // namespace

Mesh::Mesh() : uid(nextMeshId++) {}
// A copy counts as a different mesh: it takes a new id, and its version starts at 1 again because
// ver is left to its default.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices),
      indices(o.indices),
      subMeshes(o.subMeshes),
      boundsMin(o.boundsMin),
      boundsMax(o.boundsMax),
      uid(nextMeshId++) {}

// An index out of range is clamped, so with two sub-meshes slot 5 yields the second one.
Mesh::SubMesh Mesh::GetSubMesh(int i) const {
    if (subMeshes.empty()) return {0, uint32_t(indices.size())};
    return subMeshes[size_t(std::clamp(i, 0, int(subMeshes.size()) - 1))];
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    // Starts from a real vertex; starting from zero would stretch the box to the origin for a mesh
    // that lies away from it.
    boundsMin = boundsMax = vertices[0].position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

// The faces share no vertices, 24 in all, so that each normal stays flat right up to the edges.
MeshPtr Mesh::Box(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    Vec3 h = size * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes across the face.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        // n, u and w are unit axes at right angles, so their sum below is a corner of a cube from
        // -1 to 1, which h scales per axis. On the top face u is +x and w is -z, and corner (-1,
        // -1) of a unit box lands at (-0.5, 0.5, 0.5).
        Vec3 w = glm::cross(n, u);
        uint32_t base = uint32_t(m->vertices.size());
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& c : corners) {
            Vertex v;
            v.position = (n + u * c.x + w * c.y) * h;
            v.normal = n;
            v.uv = {c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f};
            m->vertices.push_back(v);
        }
        AddQuad(*m, base, base + 1, base + 2, base + 3);
    }
    return Named(m, "box");
}

MeshPtr Mesh::Sphere(float radius, int slices, int stacks) {
    auto m = std::make_shared<Mesh>();
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        // Latitude from the bottom pole to the top one. With 16 stacks, ring 8 is the equator: phi
        // = 0, full radius, v = 0.5.
        float phi = -kPi / 2 + kPi * float(i) / float(stacks);
        rings.push_back(
            {radius * std::cos(phi), radius * std::sin(phi), {std::cos(phi), std::sin(phi)}, float(i) / float(stacks)});
    }
    Revolve(*m, rings, slices);
    return Named(m, "sphere");
}

MeshPtr Mesh::Capsule(float radius, float height, int slices) {
    auto m = std::make_shared<Mesh>();
    // Half the length of the straight part: 2 * 0.5 - 0.5 = 0.5 at the default size. A height of
    // two radii or less gives 0, which leaves a sphere.
    float half = std::max(0.0f, height * 0.5f - radius);
    int cap = slices / 4;
    std::vector<Ring> rings;
    for (int i = 0; i <= cap; ++i) {  // bottom hemisphere
        float phi = -kPi / 2 + (kPi / 2) * float(i) / float(cap);
        rings.push_back({radius * std::cos(phi), -half + radius * std::sin(phi), {std::cos(phi), std::sin(phi)}, 0});
    }
    // The equator is added twice, at -half and at +half; the quads Revolve puts between those two
    // rings are the straight wall.
    for (int i = 0; i <= cap; ++i) {  // top hemisphere
        float phi = (kPi / 2) * float(i) / float(cap);
        rings.push_back({radius * std::cos(phi), half + radius * std::sin(phi), {std::cos(phi), std::sin(phi)}, 0});
    }
    float total = height > 0 ? height : 1;
    // v follows the height, not the ring number: at the default size y = -0.5 gives (-0.5 + 1) / 2
    // = 0.25.
    for (Ring& r : rings) r.v = (r.y + total * 0.5f) / total;
    Revolve(*m, rings, slices);
    return Named(m, "capsule");
}

MeshPtr Mesh::Cylinder(float radius, float height, int slices) {
    auto m = std::make_shared<Mesh>();
    float h = height * 0.5f;
    Revolve(*m, {{radius, -h, {1, 0}, 0}, {radius, h, {1, 0}, 1}}, slices);
    Cap(*m, radius, h, true, slices);
    Cap(*m, radius, -h, false, slices);
    return Named(m, "cylinder");
}

MeshPtr Mesh::Cone(float radius, float height, int slices) {
    auto m = std::make_shared<Mesh>();
    float h = height * 0.5f;
    // At right angles to the slope, which goes in by radius while it rises by height. For radius
    // 0.5 and height 1 this is about (0.89, 0.45).
    Vec2 n = glm::normalize(Vec2(height, radius));
    Revolve(*m, {{radius, -h, n, 0}, {0, h, n, 1}}, slices);
    Cap(*m, radius, -h, false, slices);
    return Named(m, "cone");
}

MeshPtr Mesh::Plane(float size, int divisions) {
    auto m = std::make_shared<Mesh>();
    // At least one division, since u and v divide by it.
    divisions = std::max(1, divisions);
    for (int z = 0; z <= divisions; ++z) {
        for (int x = 0; x <= divisions; ++x) {
            float u = float(x) / float(divisions), v = float(z) / float(divisions);
            m->vertices.push_back({{(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, v}});
        }
    }
    uint32_t row = uint32_t(divisions + 1);
    for (int z = 0; z < divisions; ++z) {
        for (int x = 0; x < divisions; ++x) {
            uint32_t a = uint32_t(z) * row + uint32_t(x);
            AddQuad(*m, a, a + 1, a + row + 1, a + row);
        }
    }
    return Named(m, "plane");
}

MeshPtr Mesh::Quad(float size) {
    auto m = std::make_shared<Mesh>();
    float h = size * 0.5f;
    // The corners run counter-clockwise seen from +z while the normal points to -z, so AddTriangle
    // swaps both triangles.
    Vec3 n(0, 0, -1);
    m->vertices = {{{-h, -h, 0}, n, {0, 0}}, {{h, -h, 0}, n, {1, 0}}, {{h, h, 0}, n, {1, 1}}, {{-h, h, 0}, n, {0, 1}}};
    AddQuad(*m, 0, 1, 2, 3);
    return Named(m, "quad");
}

// Stops at the first bad line and returns null with file, line number and reason in error. Line
// kinds not handled here are skipped.
MeshPtr Mesh::ParseObj(const std::string& text, const std::string& file, std::string& error) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    auto m = std::make_shared<Mesh>();
    // Maps a (position, uv, normal) triple to its vertex, so that corners with equal triples share
    // one; -1 stands for a part not given.
    std::map<std::tuple<int, int, int>, uint32_t> seen;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) -> MeshPtr {
        error = file + ":" + std::to_string(lineNo) + ": " + why;
        return nullptr;
    };
    // Turns a file index into one from 0. Positive ones count from 1; negative ones count back
    // from the latest entry, so -1 with 8 read so far gives 7.
    auto resolve = [](int i, size_t n) { return i > 0 ? i - 1 : int(n) + i; };
    while (std::getline(in, line)) {
        ++lineNo;
        // Extraction skips a trailing carriage return as white space, so files with either kind of
        // line end work.
        std::istringstream ls(line);
        std::string kind;
        ls >> kind;
        if (kind == "v" || kind == "vn") {
            Vec3 p;
            if (!(ls >> p.x >> p.y >> p.z)) return fail("expected three numbers");
            (kind == "v" ? positions : normals).push_back(p);
        } else if (kind == "vt") {
            Vec2 t;
            if (!(ls >> t.x >> t.y)) return fail("expected two numbers");
            uvs.push_back(t);
        } else if (kind == "usemtl") {
            // Closes the open range here and starts another. Faces before the first usemtl get a
            // range of their own: two triangles, usemtl, one triangle ends as {0, 6} and {6, 3}.
            // The material's name is not kept; only the order counts.
            uint32_t at = uint32_t(m->indices.size());
            if (!m->subMeshes.empty() && m->subMeshes.back().start == at) continue;  // nothing drawn yet
            if (m->subMeshes.empty() && at > 0) m->subMeshes.push_back({0, at});
            if (!m->subMeshes.empty()) m->subMeshes.back().count = at - m->subMeshes.back().start;
            m->subMeshes.push_back({at, 0});
        } else if (kind == "f") {
            std::vector<uint32_t> face;
            std::string corner;
            while (ls >> corner) {
                int vi = 0, ti = 0, ni = 0;
                // The longest form is tried first, as the plain number at the end would match the
                // start of the others too.
                if (std::sscanf(corner.c_str(), "%d/%d/%d", &vi, &ti, &ni) == 3 ||
                    std::sscanf(corner.c_str(), "%d//%d", &vi, &ni) == 2 ||
                    std::sscanf(corner.c_str(), "%d/%d", &vi, &ti) == 2 ||
                    std::sscanf(corner.c_str(), "%d", &vi) == 1) {
                } else {
                    return fail("bad face corner '" + corner + "'");
                }
                int p = resolve(vi, positions.size());
                int t = ti ? resolve(ti, uvs.size()) : -1;
                int n = ni ? resolve(ni, normals.size()) : -1;
                // t and n are -1 when the corner leaves them out, so a negative value is an error
                // only if an index was written. A position index of 0 resolves to the size and is
                // refused as too large.
                if (p < 0 || p >= int(positions.size()) || t >= int(uvs.size()) || n >= int(normals.size()) ||
                    (ti && t < 0) || (ni && n < 0)) {
                    return fail("face refers to a missing vertex");
                }
                auto key = std::make_tuple(p, t, n);
                auto it = seen.find(key);
                if (it == seen.end()) {
                    Vertex v;
                    v.position = positions[size_t(p)];
                    // The zero normal marks the vertex for the pass at the end that fills in
                    // normals.
                    v.normal = n >= 0 ? normals[size_t(n)] : Vec3(0);
                    v.uv = t >= 0 ? uvs[size_t(t)] : Vec2(0);
                    it = seen.emplace(key, uint32_t(m->vertices.size())).first;
                    m->vertices.push_back(v);
                }
                face.push_back(it->second);
            }
            if (face.size() < 3) return fail("a face needs three corners");
            // Fans out from the first corner: four corners give 0, 1, 2 and 0, 2, 3.
            for (size_t i = 1; i + 1 < face.size(); ++i)
                m->indices.insert(m->indices.end(), {face[0], face[i], face[i + 1]});
        }
    }
    if (m->indices.empty()) {
        lineNo = 0;
        return fail("no faces");
    }
    if (!m->subMeshes.empty()) {
        m->subMeshes.back().count = uint32_t(m->indices.size()) - m->subMeshes.back().start;
        // A single range covers all indices, which is what an empty list already means.
        if (m->subMeshes.size() == 1) m->subMeshes.clear();
    }
    // Faces without normals get flat ones from their winding.
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        // Pointers into the vertices hold here because no vertex is added any more.
        Vertex* v[3] = {&m->vertices[m->indices[i]], &m->vertices[m->indices[i + 1]], &m->vertices[m->indices[i + 2]]};
        Vec3 n = NormalizedOrZero(glm::cross(v[1]->position - v[0]->position, v[2]->position - v[0]->position));
        for (Vertex* x : v) {
            if (glm::length(x->normal) < 1e-6f) x->normal = n;
        }
    }
    m->RecalculateBounds();
    return m;
}

namespace {

AssetCache<Mesh>& meshes() {
    static AssetCache<Mesh> lib;
    return lib;
}

MeshPtr MakeBuiltin(const std::string& name) {
    if (name == "box") return Mesh::Box();
    if (name == "sphere") return Mesh::Sphere();
    if (name == "capsule") return Mesh::Capsule();
    if (name == "cylinder") return Mesh::Cylinder();
    if (name == "cone") return Mesh::Cone();
    if (name == "plane") return Mesh::Plane();
    if (name == "quad") return Mesh::Quad();
    return nullptr;
}

}  // namespace

MeshPtr MeshLibrary::Get(const std::string& name, std::string* error) {
    return meshes().Get(name, [&]() -> MeshPtr {
        // Built-in names win, so a file named box.obj would not be reached.
        if (MeshPtr m = MakeBuiltin(name)) return m;
        if (!IsFlatAssetName(name)) {
            if (error) *error = "'" + name + "' is not a mesh name";
            return nullptr;
        }
        std::string path = Paths::Asset("meshes/" + name + ".obj");
        std::ifstream f(path, std::ios::binary);
        if (!f) {
            if (error) {
                *error = "unknown mesh '" + name +
                         "' (built-in: box, sphere, capsule, cylinder, cone, plane, quad; or " + path + ")";
            }
            return nullptr;
        }
        std::stringstream text;
        text << f.rdbuf();
        // ParseObj needs a string to write to, while the caller's error may be null.
        std::string err;
        MeshPtr m = Mesh::ParseObj(text.str(), path, err);
        if (!m) {
            if (error) *error = err;
            return nullptr;
        }
        m->name = name;
        return m;
    });
}

void MeshLibrary::Clear() { meshes().Clear(); }

std::string FieldCodec<MeshPtr>::Read(const nlohmann::json& j, MeshPtr& out, LoadContext&) {
    return ReadAssetByName(j, out, "expected a mesh name", MeshLibrary::Get);
}

}  // namespace zv
