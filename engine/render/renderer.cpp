#include "engine/render/renderer.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/register_types.h"
#include "engine/render/render_system.h"

namespace zv {

struct RendererFields {
    static void Fill(TypeBuilder<Renderer>& t) {
        t.Field("material", &Renderer::firstField)
            .Field("materials", &Renderer::slots)
            .Field("castShadows", &Renderer::castShadows)
            .Field("receiveShadows", &Renderer::receiveShadows);
    }
};

void RegisterRendererType() { RegisterType<Renderer>("Renderer", RendererFields::Fill); }

void Renderer::MergeFields() const {
    if (firstField) {
        if (slots.empty()) slots.resize(1);
        slots[0] = std::move(firstField);
        firstField = nullptr;
    }
    own.resize(slots.size(), false);
}

void Renderer::Awake() {
    MergeFields();
    if (Engine* e = Engine::TryGet()) e->GetOrAddSystem<RenderSystem>();
}

MaterialPtr Renderer::sharedMaterial() const {
    MergeFields();
    return slots.empty() ? nullptr : slots[0];
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
    MergeFields();
    if (slots.empty()) {
        slots.resize(1);
        own.resize(1, false);
    }
    slots[0] = std::move(m);
    own[0] = false;
}

MaterialPtr Renderer::material() {
    MergeFields();
    if (slots.empty()) {
        slots.resize(1);
        own.resize(1, false);
    }
    if (!own[0] || !slots[0]) {
        MaterialPtr copy = slots[0] ? slots[0]->Clone() : std::make_shared<Material>();
        copy->name = (slots[0] ? slots[0]->name : std::string("Default")) + " (Instance)";
        slots[0] = copy;
        own[0] = true;
    }
    return slots[0];
}

std::vector<MaterialPtr> Renderer::sharedMaterials() const {
    MergeFields();
    return slots;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> list) {
    MergeFields();
    // A slot keeps its own copy only if that very copy is put back.
    std::vector<bool> keep(list.size(), false);
    for (size_t i = 0; i < list.size(); ++i) keep[i] = i < slots.size() && own[i] && list[i] == slots[i];
    slots = std::move(list);
    own = std::move(keep);
}

std::vector<MaterialPtr> Renderer::materials() {
    MergeFields();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!own[i] || !slots[i]) {
            MaterialPtr copy = slots[i] ? slots[i]->Clone() : std::make_shared<Material>();
            copy->name = (slots[i] ? slots[i]->name : std::string("Default")) + " (Instance)";
            slots[i] = copy;
            own[i] = true;
        }
    }
    return slots;
}

}  // namespace zv
