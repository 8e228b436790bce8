#include "engine/render/render_system.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <stb_image_write.h>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/debug_lines.h"
#include "engine/render/display.h"
#include "engine/render/frame_target.h"
#include "engine/render/gui_layer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/trail_renderer.h"

namespace zv {

namespace {

// Multisampling for anti-aliasing; ZOLVEY_MSAA=0 (or 2, 8) overrides it,
// for slow software drawing on small CI machines.
int Samples() {
    static const int samples = [] {
        const char* v = std::getenv("ZOLVEY_MSAA");
        int n = v && *v ? std::atoi(v) : 4;
        return n < 0 ? 0 : n;
    }();
    return samples;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h, std::string& error) {
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

struct RenderSystem::Impl {
    // Declared first so that it goes last: everything below needs its context.
    std::unique_ptr<Display> display;
    GuiLayer gui;
    std::unique_ptr<SceneRenderer> scene;
    FrameTarget frame;
    RenderStats stats;
    DebugLines debugLines;
    struct Capture {
        std::string path;
        int factor;
    };
    std::vector<Capture> captures;
    AttachTimes attachTimes;
    bool drawn = false;  // a frame is in `frame`
    bool drewThisFrame = false;
    bool glErrorReported = false;
    int width = 0, height = 0;

    ~Impl() {
        scene.reset();
        frame.Free();
        gui.Close();
    }

    void TakeCaptures();
    bool DrawAt(int factor, std::vector<uint8_t>& rgba, int& w, int& h, std::string& error);
    ImDrawData* drawData = nullptr;
};

RenderSystem::RenderSystem() : impl(std::make_unique<Impl>()) {
    // Made after the active scene loaded (by its first drawing component):
    // take its settings now.
    DebugDraw::SetTarget(&impl->debugLines);
    auto& scenes = Engine::Get().Scenes();
    if (std::string e; !RenderSettings::Apply(scenes.Settings(), e)) {
        Debug::LogError(scenes.PathOf(scenes.Active().name) + ": settings: " + e);
    }
}

RenderSystem::~RenderSystem() {
    if (DebugDraw::Target() == &impl->debugLines) DebugDraw::SetTarget(nullptr);
}

const DebugLines& RenderSystem::debugLines() const { return impl->debugLines; }

bool RenderSystem::ApplySceneSettings(const nlohmann::json& settings, std::string& error) {
    return RenderSettings::Apply(settings, error);
}

bool RenderSystem::AttachDisplay(std::unique_ptr<Display> d, std::string& error) {
    if (!d) return error = "no display", false;
    impl->scene.reset();
    impl->frame.Free();
    impl->gui.Close();
    impl->display = std::move(d);
    using Ms = std::chrono::duration<double, std::milli>;
    auto start = std::chrono::steady_clock::now();
    auto scene = std::make_unique<SceneRenderer>();
    const bool built = scene->Init(error);
    auto shadersDone = std::chrono::steady_clock::now();
    if (!built || !impl->gui.Open(impl->display->window(), error)) {
        impl->display.reset();
        return false;
    }
    impl->attachTimes = {Ms(shadersDone - start).count(), Ms(std::chrono::steady_clock::now() - shadersDone).count()};
    impl->scene = std::move(scene);
    int w = 0, h = 0;
    impl->display->DrawableSize(w, h);
    Screen::SetSize(w, h);
    return true;
}

void RenderSystem::PrepareFonts() { GuiLayer::PrepareFonts(); }

Display* RenderSystem::display() const { return impl->display.get(); }

const RenderSystem::AttachTimes& RenderSystem::attachTimes() const { return impl->attachTimes; }

void RenderSystem::Draw() {
    // Particles and trails move with the frame whether or not it is drawn.
    float dt = Time::deltaTime();
    float now = Time::time();
    Engine& engine = Engine::Get();
    engine.ComponentsOfType<ParticleSystem>().ForEach([dt](ParticleSystem* ps) {
        if (ps->enabled()) ps->Simulate(dt);
    });
    engine.ComponentsOfType<TrailRenderer>().ForEach([now](TrailRenderer* tr) {
        if (tr->enabled()) tr->Advance(now);
    });
    impl->drewThisFrame = false;
    if (!impl->display) return;

    int w = 0, h = 0;
    impl->display->DrawableSize(w, h);
    if (w != Screen::width() || h != Screen::height()) Screen::SetSize(w, h);
    std::string error;
    if (!impl->frame.Ensure(w, h, Samples(), error)) {
        Debug::LogError("Renderer: " + error);
        return;
    }
    impl->width = w;
    impl->height = h;
    impl->stats = RenderStats{};
    impl->scene->Collect(engine, impl->debugLines);
    impl->frame.BindScene();
    impl->scene->DrawCameras(w, h, impl->stats);
    impl->frame.Resolve();
    impl->drewThisFrame = true;
    impl->gui.BeginFrame(w, h);
}

void RenderSystem::FrameEnd() {
    if (impl->display && impl->drewThisFrame) {
        impl->drawData = impl->gui.EndFrame();
        impl->frame.BindResolved();
        glViewport(0, 0, impl->width, impl->height);
        impl->gui.Render(impl->drawData, 1);
        impl->frame.BindResolved();
        impl->scene->DrawScreenSpace(impl->width, impl->height, 1);
        impl->drawn = true;
        impl->TakeCaptures();
        if (!impl->display->offscreen()) impl->frame.BlitToScreen(impl->width, impl->height);
        if (!impl->glErrorReported) {
            if (GLenum e = glGetError(); e != GL_NO_ERROR) {
                impl->glErrorReported = true;
                Debug::LogWarning("Renderer: GL error " + std::to_string(e) + " during the frame");
            }
        }
        impl->display->Swap();
        impl->drawData = nullptr;
    }
    impl->captures.clear();
    impl->debugLines.Expire(Time::unscaledTime());
}

bool RenderSystem::Impl::DrawAt(int factor, std::vector<uint8_t>& rgba, int& w, int& h, std::string& error) {
    if (factor <= 1) {
        frame.Read(rgba);
        w = frame.width();
        h = frame.height();
        return true;
    }
    // A larger picture: draw the scene and the interface again at that size.
    // Three times or more is itself smooth enough; multisampling it would
    // take hundreds of megabytes.
    FrameTarget big;
    if (!big.Ensure(width * factor, height * factor, factor >= 3 ? 0 : Samples(), error)) return false;
    RenderStats ignored;
    big.BindScene();
    scene->DrawCameras(big.width(), big.height(), ignored);
    big.Resolve();
    glViewport(0, 0, big.width(), big.height());
    gui.Render(drawData, float(factor));
    big.BindResolved();
    scene->DrawScreenSpace(big.width(), big.height(), float(factor));
    big.Read(rgba);
    w = big.width();
    h = big.height();
    return true;
}

void RenderSystem::Impl::TakeCaptures() {
    for (const Capture& c : captures) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        std::string error;
        if (DrawAt(c.factor, rgba, w, h, error) && WritePng(c.path, rgba, w, h, error)) {
            Debug::Log("Screenshot saved: " + c.path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
        } else {
            Debug::LogWarning("Screenshot " + c.path + " not saved: " + error);
        }
    }
    captures.clear();
}

void RenderSystem::RequestScreenshot(const std::string& path, int factor) {
    impl->captures.push_back({path, factor < 1 ? 1 : factor});
}

bool RenderSystem::ReadLastFrame(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!impl->display || !impl->drawn) return false;
    impl->frame.Read(rgba);
    w = impl->frame.width();
    h = impl->frame.height();
    return true;
}

bool RenderSystem::SaveLastFrame(const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadLastFrame(rgba, w, h)) {
        error = impl->display ? "no frame was drawn" : "nothing is drawn in this run (no display)";
        return false;
    }
    return WritePng(path, rgba, w, h, error);
}

const RenderStats& RenderSystem::stats() const { return impl->stats; }

}  // namespace zv
