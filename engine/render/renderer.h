#pragma once
// Base of everything drawn with materials: mesh renderers, trails,
// particle systems. Holds the material slots.
//
// Shared and own materials: sharedMaterial() is whatever was assigned (an
// asset used by many objects; changing it changes them all). material()
// gives this renderer its own copy of slot 0 on first use and returns it
// from then on, so changes stay on this object. SetMaterial() puts a
// material into slot 0 as the shared one (the next material() copies it).
//
// Scene fields: "material" (slot 0) and "materials" (all slots), each a
// material asset name (assets/materials/<Name>.json) or an inline
// definition (see material.h); "castShadows", "receiveShadows".

#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace zv {

class Renderer : public Component {
public:
    MaterialPtr sharedMaterial() const;
    void SetSharedMaterial(MaterialPtr m);
    MaterialPtr material();
    void SetMaterial(MaterialPtr m) { SetSharedMaterial(std::move(m)); }

    std::vector<MaterialPtr> sharedMaterials() const;
    void SetSharedMaterials(std::vector<MaterialPtr> list);
    // Every slot as this renderer's own copy.
    std::vector<MaterialPtr> materials();
    void SetMaterials(std::vector<MaterialPtr> list) { SetSharedMaterials(std::move(list)); }

    bool castShadows = true;
    bool receiveShadows = true;

    void Awake() override;

protected:
    friend struct RendererFields;
    void MergeFields() const;

    mutable std::vector<MaterialPtr> slots;
    mutable std::vector<bool> own;   // slot holds this renderer's copy
    mutable MaterialPtr firstField;  // the "material" field, merged into slot 0
};

}  // namespace zv
