#include "engine/render/render_system.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <stb_image_write.h>

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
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

// GL keeps an error until it is asked for, so asking now and then still
// reports every fault, only later; asking every frame would stall a
// browser's frame (the question waits for the GPU process).
constexpr int kGlErrorCheckEvery = 600;  // frames: about ten seconds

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
    bool drawn = false;  // a frame was drawn
    bool drewThisFrame = false;
    // This frame (or the last one) went straight to the window: its picture
    // is not in `frame` until it is drawn there again.
    bool direct = false;
    // A frame has gone the multisampled way, so the driver has made what
    // that way needs (its resolve and copy steps).
    bool warmed = false;
    bool glErrorReported = false;
    int framesToErrorCheck = 0;
    int width = 0, height = 0;

    ~Impl() {
        scene.reset();
        frame.Free();
        gui.Close();
    }

    void TakeCaptures();
    bool DrawAt(int factor, std::vector<uint8_t>& rgba, int& w, int& h, std::string& error);
    bool GoesStraightToWindow(Color& background) const;
    bool DrawScene(int w, int h, std::string& error);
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

void RenderSystem::SceneLoaded() {
    if (impl->scene) impl->scene->PrepareShaders(Engine::Get());
}

bool RenderSystem::ApplySceneSettings(const nlohmann::json& settings, std::string& error) {
    return RenderSettings::Apply(settings, error);
}

bool RenderSystem::AttachDisplay(std::unique_ptr<Display> d, std::string& error) {
    if (!d) return error = "no display", false;
    impl->scene.reset();
    impl->frame.Free();
    impl->gui.Close();
    impl->display = std::move(d);
    impl->direct = impl->warmed = false;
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

void RenderSystem::PrepareFonts(int width, int height) { GuiLayer::PrepareFonts(width, height); }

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
    impl->stats = RenderStats{};
    impl->scene->Collect(engine, impl->debugLines);
    std::string error;
    if (!impl->DrawScene(w, h, error)) {
        Debug::LogError("Renderer: " + error);
        return;
    }
    impl->width = w;
    impl->height = h;
    impl->drewThisFrame = true;
    impl->gui.BeginFrame(w, h);
}

void RenderSystem::FrameEnd() {
    if (impl->display && impl->drewThisFrame) {
        impl->drawData = impl->gui.EndFrame();
        // A frame that reads its picture back waits for the GPU anyway.
        const bool readsBack = !impl->captures.empty();
        const bool inWindow = impl->direct;  // a screenshot may draw it again into `frame`
        const GLuint target = inWindow ? 0 : impl->frame.resolvedFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, impl->width, impl->height);
        impl->gui.Render(impl->drawData, 1);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        impl->scene->DrawScreenSpace(impl->width, impl->height, 1);
        impl->drawn = true;
        impl->TakeCaptures();
        if (!impl->display->offscreen() && !inWindow) impl->frame.BlitToScreen(impl->width, impl->height);
        if (!impl->glErrorReported && (readsBack || impl->framesToErrorCheck-- <= 0)) {
            impl->framesToErrorCheck = kGlErrorCheckEvery - 1;
            if (GLenum e = glGetError(); e != GL_NO_ERROR) {
                impl->glErrorReported = true;
                Debug::LogWarning("Renderer: GL error " + std::to_string(e) + " while drawing");
            }
        }
        impl->display->Swap();
    }
    impl->captures.clear();
    impl->debugLines.Expire(Time::unscaledTime());
}

// A frame with nothing but a clear colour and the interface looks the same
// without multisampling: it is cleared and drawn in the window itself,
// with no resolve or copy. The frame after the first goes the multisampled
// way once, so that the driver prepares it behind the first picture rather
// than in the first frame that shows the world.
bool RenderSystem::Impl::GoesStraightToWindow(Color& background) const {
    if (display->offscreen() || !captures.empty()) return false;
    if (drawn && !warmed) return false;
    return scene->OnlyBackground(background);
}

bool RenderSystem::Impl::DrawScene(int w, int h, std::string& error) {
    Color background;
    direct = GoesStraightToWindow(background);
    stats.straightToWindow = direct;
    if (direct) {
        stats.cameras = int(Camera::allCameras().size());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glClearColor(background.r, background.g, background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }
    if (!frame.Ensure(w, h, Samples(), error)) return false;
    frame.BindScene();
    const int built = scene->ShadersBuilt();
    scene->DrawCameras(w, h, frame.sceneFramebuffer(), stats);
    stats.shadersBuilt = scene->ShadersBuilt() - built;
    frame.Resolve();
    warmed = true;
    return true;
}

bool RenderSystem::Impl::DrawAt(int factor, std::vector<uint8_t>& rgba, int& w, int& h, std::string& error) {
    if (factor <= 1 && !direct) {
        frame.Read(rgba);
        w = frame.width();
        h = frame.height();
        return true;
    }
    // Drawn again: at a larger size, or at its own when it went straight to
    // the window. Three times or more is itself smooth enough;
    // multisampling it would take hundreds of megabytes.
    FrameTarget big;
    FrameTarget& target = factor <= 1 ? frame : big;
    if (!target.Ensure(width * factor, height * factor, factor >= 3 ? 0 : Samples(), error)) return false;
    RenderStats ignored;
    target.BindScene();
    scene->DrawCameras(target.width(), target.height(), target.sceneFramebuffer(), ignored);
    target.Resolve();
    glViewport(0, 0, target.width(), target.height());
    gui.Render(drawData, float(factor));
    target.BindResolved();
    scene->DrawScreenSpace(target.width(), target.height(), float(factor));
    target.Read(rgba);
    w = target.width();
    h = target.height();
    // The picture is in `frame` now.
    if (factor <= 1) direct = false;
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
    if (impl->direct) {
        // What is drawn again is what the scene holds now (nothing it drew
        // may have been destroyed since).
        impl->scene->Collect(Engine::Get(), impl->debugLines);
        std::string error;
        if (!impl->DrawAt(1, rgba, w, h, error)) {
            Debug::LogError("Renderer: " + error);
            return false;
        }
        return true;
    }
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
