#pragma once
// Draws a mesh with its materials at its object's transform.
//   {"type": "MeshRenderer", "mesh": "box", "material": {"color": "#ff8800"}}
//   {"type": "MeshRenderer", "mesh": "capsule", "material": "Runner"}
// Slot i draws sub-mesh i; slots beyond the mesh's sub-meshes draw its last
// sub-mesh again on top (so a one-piece model shows its last material).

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

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterMeshRendererType();

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterSkinnedMeshRendererType();

}  // namespace zv
