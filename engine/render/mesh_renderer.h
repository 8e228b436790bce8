#pragma once
// Draws a mesh with its materials at its object's transform.
//   {"type": "MeshRenderer", "mesh": "box", "material": {"color": "#ff8800"}}
//   {"type": "MeshRenderer", "mesh": "capsule", "material": "Runner"}
// A mesh has one material slot; extra slots are kept (game code may swap
// them) but only slot 0 draws.

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace zv {

class MeshRenderer : public Renderer {
public:
    MeshPtr mesh;
};

// The character model's renderer. There is no skinning: it draws like a
// mesh renderer, and exists so that content and code can ask for it.
class SkinnedMeshRenderer : public MeshRenderer {};

}  // namespace zv
