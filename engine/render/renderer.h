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
    // The same one by one, with no list made (drawing asks every frame):
    // how many slots, and the material in slot i (none past the last).
    size_t sharedMaterialCount() const;
    const MaterialPtr& sharedMaterialAt(size_t i) const;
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

    // A slot: its material, and whether that is this renderer's own copy.
    struct Slot {
        MaterialPtr material;
        bool own = false;
    };
    Slot& SlotAt(size_t i) const { return i == 0 ? firstSlot : moreSlots[i - 1]; }
    void ResizeSlots(size_t n) const;

    // The first slot is held in place: most renderers have one, which then
    // takes no memory of its own.
    mutable size_t slotCount = 0;
    mutable Slot firstSlot;
    mutable std::vector<Slot> moreSlots;  // slots 1 and on
    // The scene fields, merged into the slots when they are first needed.
    mutable MaterialPtr firstField;              // "material": slot 0
    mutable std::vector<MaterialPtr> listField;  // "materials": every slot
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterRendererType();

}  // namespace zv
