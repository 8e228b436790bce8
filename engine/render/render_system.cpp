#include "engine/render/render_system.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/debug_draw.h"
#include "engine/render/display.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/trail_renderer.h"

namespace zv {

struct RenderSystem::Impl {
    std::unique_ptr<Display> display;
    RenderStats stats;
};

RenderSystem::RenderSystem() : impl(std::make_unique<Impl>()) {
    // Made after the active scene loaded (by its first drawing component):
    // take its settings now.
    auto& scenes = Engine::Get().Scenes();
    if (std::string e = RenderSettings::Apply(scenes.Settings()); !e.empty()) {
        Debug::LogError(scenes.PathOf(scenes.Active().name) + ": settings: " + e);
    }
}

RenderSystem::~RenderSystem() = default;

std::string RenderSystem::ApplySceneSettings(const nlohmann::json& settings) { return RenderSettings::Apply(settings); }

void RenderSystem::Draw() {
    float dt = Time::deltaTime();
    float now = Time::time();
    for (auto& go : Engine::Get().Objects()) {
        if (!go->activeInHierarchy() || go->isDestroyPending()) continue;
        for (auto& c : go->Components()) {
            if (!c->enabled() || !c->IsAlive()) continue;
            if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) ps->Simulate(dt);
            if (auto* tr = dynamic_cast<TrailRenderer*>(c.get())) tr->Advance(now);
        }
    }
}

void RenderSystem::FrameEnd() { DebugDraw::Expire(Time::unscaledTime()); }

bool RenderSystem::AttachDisplay(std::unique_ptr<Display> d, std::string& error) {
    impl->display = std::move(d);
    return true;
}

Display* RenderSystem::display() const { return impl->display.get(); }

bool RenderSystem::SaveLastFrame(const std::string& path, std::string& error) {
    error = "nothing drawn yet";
    return false;
}

bool RenderSystem::ReadLastFrame(std::vector<uint8_t>&, int&, int&) { return false; }

void RenderSystem::RequestScreenshot(const std::string&, int) {}

const RenderStats& RenderSystem::stats() const { return impl->stats; }

}  // namespace zv
