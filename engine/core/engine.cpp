/*
 * Drives the engine's life and its frame. Frame moves the clocks first, so that what runs after it
 * reads the same time, and leaves queued destruction until after LateUpdate but before drawing, so
 * that a dying object is still there for the game code of its last frame. Components are called
 * through one list per moment. RunPendingStarts fills those lists, so a component gets none of
 * these calls before it has started. The static pointer to the running engine is set when it is
 * made and cleared last.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/application.h"
#include "engine/base/debug_assert.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/core/engine_records.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"

namespace zv {

Engine::Engine() : scenes(std::make_unique<SceneManagerState>()) {
    // Thrown before current is touched, so the engine already running stays reachable.
    if (current) throw std::logic_error("only one Engine may exist at a time");
    current = this;
    // Room for a scene's components: objects made in play start without
    // growing the lists one new high at a time.
    for (auto* list : {&updateList, &lateUpdateList, &fixedUpdateList, &guiList, &pauseList}) list->reserve(1024);
    retiring.reserve(kMaxRetiredTrees);
    retired.reserve(kMaxRetiredTrees);
    Time::Reset();
    Application::Reset();
}

Engine::~Engine() {
    // Tear down while the engine is still reachable: components may look it up.
    tearingDown = true;
    // Roots are gathered first because OnDisable and OnDestroy may add objects while the list
    // would still be walked; DestroyNow takes each root's children with it.
    std::vector<GameObject*> roots;
    for (auto& go : objects) {
        if (!go->transform().parent()) roots.push_back(go.get());
    }
    for (GameObject* go : roots) DestroyNow(go);
    CompactLists();
    for (auto& e : routines) {
        if (e->handle) e->handle.destroy();
    }
    routines.clear();
    objects.clear();
    retiring.clear();
    retired.clear();
    systems.clear();
    MainThreadQueue::Clear();
    current = nullptr;
}

Engine& Engine::Get() {
    if (!current) throw std::logic_error("no Engine is running");
    return *current;
}

// ---- the frame ----------------------------------------------------------

void Engine::Frame(float frameTime) {
    Time::frames++;
    Time::unscaledDelta = frameTime;
    Time::unscaledNow += frameTime;
    // A stall of 0.5 s at scale 1 counts as 0.1 s with the default limit, about five fixed steps
    // of 0.02 s. The unscaled clock above still takes the full 0.5 s.
    Time::delta = std::min(frameTime, Time::maxDelta) * Time::scale;
    Time::now += Time::delta;

    for (EngineSystem* s : SystemsNow(systems, passSystems[0])) s->FrameStart();
    MainThreadQueue::Drain();
    // A paused application (in the background, minimised, unfocused) keeps
    // drawing but its game stands still until it resumes.
    if (Application::isPaused()) {
        // Taken back here, not left out above, because a system or a queued call may have changed
        // the paused state just now. Update still runs while paused, with a delta of 0.
        Time::now -= Time::delta;
        Time::delta = 0;
    }

    scenes->ApplyPending(*this);
    RunPendingStarts();
    RunFixedSteps();

    RunMomentList(updateList, &Component::Update);
    ResumeRoutines();
    RunInvokes();
    RunMomentList(lateUpdateList, &Component::LateUpdate);

    ProcessDestroys();

    for (EngineSystem* s : SystemsNow(systems, passSystems[2])) s->Draw();
    for (EngineSystem* s : SystemsNow(systems, passSystems[3])) s->FrameEnd();
    PlayerPrefs::FrameEnd();
}

void Engine::RunFrames(int count, float frameTime) {
    for (int i = 0; i < count && !Application::quitRequestedFlag(); ++i) Frame(frameTime);
}

void Engine::RunFixedSteps() {
    const double frameNow = Time::now;
    // Time left over stays for later frames: at 1/60 s a frame and 0.02 s a step, the first frame
    // runs no step and the second, at 0.033, runs one. The small margin keeps rounding from
    // putting off a step that is due.
    while (Time::fixedNow + Time::fixedDelta <= frameNow + 1e-9) {
        Time::fixedNow += Time::fixedDelta;
        Time::now = Time::fixedNow;
        Time::inFixedStep = true;
        RunPendingStarts();
        RunMomentList(fixedUpdateList, &Component::FixedUpdate);
        for (EngineSystem* s : SystemsNow(systems, passSystems[1])) s->FixedStep(Time::fixedDelta);
        Time::inFixedStep = false;
    }
    Time::now = frameNow;
}

void Engine::RunMomentList(std::vector<Component*>& list, void (Component::*moment)()) {
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // Disabled and inactive components stay in the list and are passed over here, so switching
        // them needs no change to the lists.
        if (c && c->isEnabled && c->owner->hierarchyActive && !c->owner->destroyPending) (c->*moment)();
    }
}

void Engine::RunOnGUI() { RunMomentList(guiList, &Component::OnGUI); }

void Engine::SetApplicationPaused(bool paused) {
    Application::paused = paused;
    for (size_t i = 0; i < pauseList.size(); ++i) {
        Component* c = pauseList[i];
        if (c && c->isEnabled && c->owner->hierarchyActive) c->OnApplicationPause(paused);
    }
}

// ---- systems --------------------------------------------------------------

EngineSystem& Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
    EngineSystem* raw = system.get();
    // The place after all systems of equal or lower priority: with 0, 0 and 5 present, a new 0
    // goes third.
    auto at = std::upper_bound(systems.begin(), systems.end(), raw->Priority(),
                               [](int p, const std::unique_ptr<EngineSystem>& s) { return p < s->Priority(); });
    systems.insert(at, std::move(system));
    return *raw;
}

}  // namespace zv
