/*
 * Keeps a renderer's materials in numbered slots and tracks which of them are its own copies.
 * Scene loading fills two staging fields, and the accessors move these into the slots before
 * anything else, so they give the same answer before and after Awake. The shared accessors hand
 * out what was assigned; material() and materials() clone a slot once, mark it as owned and return
 * that same copy from then on.
 */
#include "engine/render/renderer.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/render/render_system.h"

namespace zv {

struct RendererFields {
    static void Fill(TypeBuilder<Renderer>& t) {
        t.Field("material", &Renderer::firstField)
            .Field("materials", &Renderer::listField)
            .Field("castShadows", &Renderer::castShadows)
            .Field("receiveShadows", &Renderer::receiveShadows);
    }
};

void RegisterRendererType() { RegisterType<Renderer>("Renderer", RendererFields::Fill); }

void Renderer::ResizeSlots(size_t n) const {
    // Slot 0 lives outside the vector, so shrinking to nothing has to release its material by
    // hand. Three slots leave two in moreSlots.
    if (n == 0) firstSlot = {};
    moreSlots.resize(n > 1 ? n - 1 : 0);
    slotCount = n;
}

void Renderer::MergeFields() const {
    // The list goes first and the single field after it, so when both are given "material"
    // replaces slot 0 of "materials". The fields are emptied as they move, so a repeated call does
    // nothing.
    if (!listField.empty()) {
        ResizeSlots(listField.size());
        for (size_t i = 0; i < listField.size(); ++i) SlotAt(i) = {std::move(listField[i]), false};
        listField.clear();
    }
    if (firstField) {
        if (slotCount == 0) ResizeSlots(1);
        firstSlot.material = std::move(firstField);
        firstField = nullptr;
    }
}

void Renderer::Awake() {
    MergeFields();
    if (Engine* e = Engine::TryGet()) e->GetOrAddSystem<RenderSystem>();
}

MaterialPtr Renderer::sharedMaterial() const {
    MergeFields();
    return slotCount == 0 ? nullptr : firstSlot.material;
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
    MergeFields();
    if (slotCount == 0) ResizeSlots(1);
    firstSlot = {std::move(m), false};
}

namespace {
MaterialPtr OwnCopyOf(const MaterialPtr& m) {
    MaterialPtr copy = m ? m->Clone() : std::make_shared<Material>();
    copy->name = (m ? m->name : std::string("Default")) + " (Instance)";
    return copy;
}
}  // namespace

MaterialPtr Renderer::material() {
    MergeFields();
    if (slotCount == 0) ResizeSlots(1);
    // An empty slot gets a fresh default material here, so the result is not null.
    if (!firstSlot.own || !firstSlot.material) firstSlot = {OwnCopyOf(firstSlot.material), true};
    return firstSlot.material;
}

std::vector<MaterialPtr> Renderer::sharedMaterials() const {
    MergeFields();
    std::vector<MaterialPtr> list(slotCount);
    for (size_t i = 0; i < slotCount; ++i) list[i] = SlotAt(i).material;
    return list;
}

size_t Renderer::sharedMaterialCount() const {
    MergeFields();
    return slotCount;
}

const MaterialPtr& Renderer::sharedMaterialAt(size_t i) const {
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const MaterialPtr none;
    MergeFields();
    return i < slotCount ? SlotAt(i).material : none;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> list) {
    MergeFields();
    // A slot keeps its own copy only if that very copy is put back.
    const size_t before = slotCount;
    ResizeSlots(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        Slot& slot = SlotAt(i);
        // The comparison has to come before the move below, which empties list[i].
        const bool keep = i < before && slot.own && list[i] == slot.material;
        slot = {std::move(list[i]), keep};
    }
}

std::vector<MaterialPtr> Renderer::materials() {
    MergeFields();
    std::vector<MaterialPtr> list(slotCount);
    for (size_t i = 0; i < slotCount; ++i) {
        Slot& slot = SlotAt(i);
        if (!slot.own || !slot.material) slot = {OwnCopyOf(slot.material), true};
        list[i] = slot.material;
    }
    return list;
}

}  // namespace zv
