#include "engine/core/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/application.h"
#include "engine/base/debug_assert.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/time.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"

namespace zv {

struct Engine::RoutineEntry {
    RoutineHandle id = 0;
    Routine::Handle handle;
    Ref<Component> owner;
    bool hasOwner = false;
    bool running = false;
    bool dead = false;
};

struct Engine::InvokeEntry {
    Ref<Component> owner;
    std::string method;
    double due = 0;
    bool dead = false;
};

struct Engine::DelayedDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double due = 0;
};

namespace {
// Kept trees at most: what a game recycles is a few of each kind.
constexpr size_t kMaxRetiredTrees = 8;

// The systems as they are when a pass starts. Code run by a system may add
// another (the first sound, the first body), which reorders the list; the
// new one joins from the next pass.
// The systems as they are when a pass begins, in storage kept per pass so
// that a frame allocates nothing.
const std::vector<EngineSystem*>& SystemsNow(const std::vector<std::unique_ptr<EngineSystem>>& systems,
                                             std::vector<EngineSystem*>& into) {
    into.clear();
    for (auto& s : systems) into.push_back(s.get());
    return into;
}
}  // namespace

Engine::Engine() : scenes(std::make_unique<SceneManagerState>()) {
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
    Time::delta = std::min(frameTime, Time::maxDelta) * Time::scale;
    Time::now += Time::delta;

    for (EngineSystem* s : SystemsNow(systems, passSystems[0])) s->FrameStart();
    MainThreadQueue::Drain();
    // A paused application (in the background, minimised, unfocused) keeps
    // drawing but its game stands still until it resumes.
    if (Application::isPaused()) {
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
}

void Engine::RunFrames(int count, float frameTime) {
    for (int i = 0; i < count && !Application::quitRequestedFlag(); ++i) Frame(frameTime);
}

void Engine::RunFixedSteps() {
    const double frameNow = Time::now;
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

// ---- component life -------------------------------------------------------

void Engine::AddToMomentLists(Component* c) {
    uint32_t m = c->moments;
    if (m & kMomentUpdate) updateList.push_back(c);
    if (m & kMomentLateUpdate) lateUpdateList.push_back(c);
    if (m & kMomentFixedUpdate) fixedUpdateList.push_back(c);
    if (m & kMomentGUI) guiList.push_back(c);
    if (m & kMomentPause) pauseList.push_back(c);
}

void Engine::WakeComponent(Component* c) {
    if (!c->IsAlive() || !c->owner->hierarchyActive) return;
    if (!c->awoken) {
        c->awoken = true;
        c->Awake();
    }
    if (!c->IsAlive() || !c->owner->hierarchyActive || !c->isEnabled) return;
    if (!c->enabledCalled) {
        c->enabledCalled = true;
        c->OnEnable();
    }
    if (!c->started) pendingStart.push_back(c);
}

void Engine::OnComponentAttached(Component* c) {
    if (!c->owner->hierarchyActive || !c->owner->IsAlive()) return;
    typed.Add(*c);
    WakeComponent(c);
}

void Engine::ListComponents(GameObject* go) {
    for (auto& c : go->components) {
        if (c->IsAlive()) typed.Add(*c);
    }
}

void Engine::OnObjectActivated(GameObject* go) {
    // All listed before any wakes: Awake may look for its neighbours.
    ListComponents(go);
    for (size_t i = 0; i < go->components.size(); ++i) WakeComponent(go->components[i].get());
}

void Engine::OnObjectDeactivated(GameObject* go) {
    for (auto& c : go->components) typed.Remove(*c);
    for (size_t i = 0; i < go->components.size(); ++i) {
        Component* c = go->components[i].get();
        c->StopAllCoroutines();
        if (c->enabledCalled) {
            c->enabledCalled = false;
            c->OnDisable();
        }
    }
}

void Engine::RunPendingStarts() {
    for (size_t i = 0; i < pendingStart.size(); ++i) {
        Component* c = pendingStart[i].Get();
        if (!c || c->started || !c->isEnabled || !c->owner->hierarchyActive || c->owner->destroyPending) {
            continue;  // dropped; activation queues it again
        }
        c->started = true;
        AddToMomentLists(c);
        c->Start();
    }
    pendingStart.clear();
}

// ---- objects --------------------------------------------------------------

GameObject* Engine::CreateObject(const std::string& name) {
    std::vector<std::unique_ptr<GameObject>> staged;
    staged.push_back(std::make_unique<GameObject>(name));
    GameObject* go = staged.back().get();
    Adopt(std::move(staged), activeSceneId);
    return go;
}

void Engine::Adopt(std::vector<std::unique_ptr<GameObject>> staged, int sceneId) {
    std::vector<GameObject*> order = spareObjectLists.Take();
    order.reserve(staged.size());
    for (auto& go : staged) {
        Transform* parent = go->xform.parentT;
        ZV_ASSERT(!go->live, "an object is taken into the engine once");
        ZV_ASSERT(!parent || parent->owner->live, "staged objects come after their parents");
        go->scene = parent ? parent->owner->scene : sceneId;
        go->hierarchyActive = go->selfActive && (!parent || parent->owner->hierarchyActive);
        go->live = true;
        go->order = ++adopted;
        order.push_back(go.get());
        objects.push_back(std::move(go));
    }
    // The whole batch is listed before the first of it wakes, as it is in
    // the scene by then.
    for (GameObject* go : order) {
        if (go->IsAlive() && !go->destroyPending && go->hierarchyActive) ListComponents(go);
    }
    for (GameObject* go : order) {
        if (!go->IsAlive() || go->destroyPending || !go->hierarchyActive) continue;
        OnObjectActivated(go);
    }
    spareObjectLists.Give(order);
    spareStaged.Give(staged);
}

GameObject* Engine::Instantiate(const Prefab& prefab) { return Instantiate(prefab, nullptr); }

bool Engine::Stage(const Prefab& prefab, std::vector<std::unique_ptr<GameObject>>& staged) {
    if (!prefab) {
        Debug::LogError("Instantiate: the prefab is none");
        return false;
    }
    if (StageRetired(prefab, staged)) return true;
    std::string error;
    if (!SceneLoader::BuildPrefab(*prefab.get(), staged, error)) {
        Debug::LogError("Instantiate " + prefab.name() + ": " + error);
        return false;
    }
    return true;
}

bool Engine::StageRetired(const Prefab& prefab, std::vector<std::unique_ptr<GameObject>>& staged) {
    auto kept = std::find_if(retired.begin(), retired.end(), [&](const RetiredTree& t) { return t.prefab == prefab; });
    if (kept == retired.end()) return false;
    std::vector<std::unique_ptr<GameObject>> tree = std::move(kept->objects);
    retired.erase(kept);
    // A tree that no longer fits its prefab (changed in play) is dropped.
    std::string error;
    const bool built = Renew(tree) && SceneLoader::BuildPrefabInto(*prefab.get(), tree, staged, error);
    spareStaged.Give(tree);
    return built;
}

bool Engine::Renew(std::vector<std::unique_ptr<GameObject>>& tree) {
    for (auto& go : tree) {
        for (auto& c : go->components) {
            if (!c->type || !c->type->endInPlace || !c->type->makeInPlace) return false;
        }
    }
    // Every component ends before any is made again, so that references
    // among them are gone and the new ones can take the old tokens.
    renewals.clear();
    for (auto& go : tree) {
        for (auto& c : go->components) {
            const TypeInfo* type = c->type;
            std::shared_ptr<LifeToken> life = c->Life();
            renewals.push_back({type->endInPlace(c.get()), type, std::move(life)});
        }
    }
    size_t next = 0;
    for (auto& go : tree) {
        go->ResetForReuse();
        for (size_t i = 0; i < go->components.size(); ++i) {
            Renewal& r = renewals[next++];
            Object::ReuseLifeForNext(std::move(r.life));
            go->Reattach(i, r.type->makeInPlace(r.storage), *r.type);
        }
    }
    renewals.clear();
    return true;
}

void Engine::Retire(GameObject* go) {
    if (!go || !go->IsAlive() || go->destroyPending) return;
    Destroy(go);
    if (go->origin && retiring.size() < kMaxRetiredTrees) retiring.push_back(go);
}

void Engine::KeepSpares(const Prefab& prefab, int count) {
    for (int i = 0; i < count; ++i) {
        RetiredTree tree{prefab, spareStaged.Take()};
        std::string error;
        if (!prefab || !SceneLoader::BuildPrefab(*prefab.get(), tree.objects, error)) return;
        KeepTree(std::move(tree));
    }
}

// The newest are kept: the oldest may be of a prefab no longer in use.
void Engine::KeepTree(RetiredTree tree) {
    if (retired.size() >= kMaxRetiredTrees) {
        spareStaged.Give(retired.front().objects);
        retired.erase(retired.begin());
    }
    retired.push_back(std::move(tree));
}

// A retired root, once dead, leaves with its whole tree in the order the
// object list has it (the order it was built in, unless play moved things
// in or out of it, which the rebuild finds).
void Engine::KeepRetired() {
    for (size_t i = 0; i < retiring.size();) {
        GameObject* root = retiring[i];
        if (root->IsAlive()) {
            ++i;
            continue;
        }
        retiring.erase(retiring.begin() + long(i));
        if (root->transform().parent()) continue;
        size_t count = 0;
        root->transform().ForEachInSubtree([&](Transform& t) {
            t.gameObject().retained = true;
            ++count;
        });
        RetiredTree tree{root->origin, spareStaged.Take()};
        tree.objects.reserve(count);
        for (auto& go : objects) {
            if (!go->retained) continue;
            go->retained = false;
            tree.objects.push_back(std::move(go));
        }
        std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return !o; });
        KeepTree(std::move(tree));
    }
}

GameObject* Engine::Instantiate(const Prefab& prefab, Transform* parent) {
    std::vector<std::unique_ptr<GameObject>> staged = spareStaged.Take();
    if (!Stage(prefab, staged)) return nullptr;
    GameObject* root = staged.front().get();
    root->origin = prefab;
    if (parent) root->transform().SetParent(parent, false);
    Adopt(std::move(staged), parent ? parent->gameObject().scene : activeSceneId);
    return root;
}

GameObject* Engine::Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation) {
    std::vector<std::unique_ptr<GameObject>> staged = spareStaged.Take();
    if (!Stage(prefab, staged)) return nullptr;
    GameObject* root = staged.front().get();
    root->origin = prefab;
    root->transform().SetPositionAndRotation(position, rotation);
    Adopt(std::move(staged), activeSceneId);
    return root;
}

void Engine::Destroy(GameObject* go, float delay) {
    if (!go || !go->IsAlive()) return;
    if (delay > 0) {
        delayedDestroys.push_back({go, nullptr, Time::now + delay});
        return;
    }
    if (go->destroyPending) return;
    go->transform().ForEachInSubtree([](Transform& t) { t.gameObject().destroyPending = true; });
    destroyQueue.push_back(go);
}

void Engine::Destroy(Component* c, float delay) {
    if (!c || !c->IsAlive()) return;
    if (delay > 0) {
        delayedDestroys.push_back({nullptr, c, Time::now + delay});
        return;
    }
    componentDestroyQueue.push_back(c);
}

void Engine::DestroyImmediate(GameObject* go) {
    if (!go || !go->IsAlive()) return;
    DestroyNow(go);
    FreeDead(true);
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c->IsAlive()) return;
    c->StopAllCoroutines();
    CancelInvoke(c, nullptr);
    if (c->enabledCalled) {
        c->enabledCalled = false;
        c->OnDisable();
    }
    if (c->awoken) c->OnDestroy();
    c->MarkDead();
    typed.Remove(*c);
    listsDirty = true;
}

void Engine::DestroyNow(GameObject* go) {
    if (!go->IsAlive()) return;
    std::vector<GameObject*> subtree = spareObjectLists.Take();
    go->transform().ForEachInSubtree([&](Transform& t) { subtree.push_back(&t.gameObject()); });
    for (GameObject* o : subtree) {
        o->destroyPending = true;
        for (size_t i = 0; i < o->components.size(); ++i) DestroyComponentNow(o->components[i].get());
    }
    go->transform().DetachFromParent();
    for (GameObject* o : subtree) o->MarkDead();
    spareObjectLists.Give(subtree);
    listsDirty = true;
}

void Engine::ProcessDestroys() {
    for (size_t i = 0; i < delayedDestroys.size();) {
        auto& d = delayedDestroys[i];
        if (d.due <= Time::now) {
            if (GameObject* go = d.object.Get()) Destroy(go);
            if (Component* c = d.component.Get()) Destroy(c);
            delayedDestroys.erase(delayedDestroys.begin() + long(i));
        } else {
            ++i;
        }
    }
    bool freedObjects = false;
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        // Swapped, not moved, so that the queues keep their storage.
        std::swap(objectBatch, destroyQueue);
        std::swap(componentBatch, componentDestroyQueue);
        for (const Ref<Component>& c : componentBatch) {
            if (c) DestroyComponentNow(c.Get());
        }
        for (const Ref<GameObject>& go : objectBatch) {
            if (go) DestroyNow(go.Get());
            freedObjects = true;
        }
        objectBatch.clear();
        componentBatch.clear();
    }
    if (listsDirty) FreeDead(freedObjects);
}

void Engine::FreeDead(bool objectsToo) {
    // Out of the moment lists first: they must never point at freed memory.
    CompactLists();
    for (auto& go : objects) {
        if (go->IsAlive()) {
            std::erase_if(go->components, [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
        }
    }
    if (!objectsToo) return;
    if (!retiring.empty()) KeepRetired();
    std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); });
}

void Engine::CompactLists() {
    auto dead = [](Component* c) { return !c->IsAlive(); };
    std::erase_if(updateList, dead);
    std::erase_if(lateUpdateList, dead);
    std::erase_if(fixedUpdateList, dead);
    std::erase_if(guiList, dead);
    std::erase_if(pauseList, dead);
    listsDirty = false;
}

GameObject* Engine::Find(const std::string& path) const {
    std::string_view p = path;
    if (!p.empty() && p[0] == '/') p.remove_prefix(1);
    size_t slash = p.find('/');
    std::string_view rootName = p.substr(0, slash);
    for (auto& go : objects) {
        if (go->transform().parent() || go->destroyPending || go->name != rootName) continue;
        if (slash == std::string_view::npos) return go.get();
        if (Transform* t = go->transform().Find(p.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
    for (auto& go : objects) {
        if (!go->destroyPending && go->activeInHierarchy() && go->tag == tag) return go.get();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& go : objects) {
        if (!go->destroyPending && go->activeInHierarchy() && go->tag == tag) out.push_back(go.get());
    }
    return out;
}

void Engine::UnloadActiveScene() {
    std::vector<GameObject*> roots;
    for (auto& go : objects) {
        if (go->IsAlive() && go->scene == activeSceneId && !go->transform().parent()) {
            roots.push_back(go.get());
        }
    }
    tearingDown = true;
    for (GameObject* go : roots) DestroyNow(go);
    tearingDown = false;
    FreeDead(true);
    std::erase_if(invokes, [](const InvokeEntry& e) { return !e.owner; });
    std::vector<EngineSystem*> unloading;
    for (EngineSystem* s : SystemsNow(systems, unloading)) s->SceneUnloaded();
}

// ---- systems --------------------------------------------------------------

EngineSystem& Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
    EngineSystem* raw = system.get();
    auto at = std::upper_bound(systems.begin(), systems.end(), raw->Priority(),
                               [](int p, const std::unique_ptr<EngineSystem>& s) { return p < s->Priority(); });
    systems.insert(at, std::move(system));
    return *raw;
}

// ---- routines -------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    if (owner && (!owner->IsAlive() || !owner->owner->hierarchyActive)) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" + owner->name() + "' is inactive!");
        return 0;
    }
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    std::unique_ptr<RoutineEntry> entry;
    if (spareRoutines.empty()) {
        entry = std::make_unique<RoutineEntry>();
    } else {
        entry = std::move(spareRoutines.back());
        spareRoutines.pop_back();
        *entry = RoutineEntry{};
    }
    entry->id = nextRoutineId++;
    entry->handle = h;
    entry->owner = owner;
    entry->hasOwner = owner != nullptr;
    RoutineEntry* e = entry.get();
    routines.push_back(std::move(entry));
    if (owner) owner->routineCount++;
    // The first pass runs at once, up to the first wait.
    e->running = true;
    h.resume();
    e->running = false;
    if (h.done() || e->dead) {
        RoutineHandle id = e->id;
        StopRoutine(id);
        return id;
    }
    return e->id;
}

void Engine::StopRoutine(RoutineHandle id) {
    for (auto& e : routines) {
        if (e->id != id || !e->handle) continue;
        if (!e->dead) {
            e->dead = true;
            if (Component* c = e->owner.Get()) {
                ZV_ASSERT(c->routineCount > 0, "a component ends more routines than it started");
                c->routineCount--;
            }
        }
        if (!e->running) {
            e->handle.destroy();
            e->handle = {};
        }
        return;
    }
}

void Engine::StopRoutines(Component* owner) {
    for (auto& e : routines) {
        if (e->hasOwner && !e->dead && e->owner.Get() == owner) StopRoutine(e->id);
    }
}

int Engine::RoutineCount() const {
    return int(std::count_if(routines.begin(), routines.end(),
                             [](const std::unique_ptr<RoutineEntry>& e) { return !e->dead && e->handle; }));
}

static bool Ready(const RoutineWait& w) {
    if (Time::frameCount() < w.frame) return false;
    switch (w.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::Frame:
            return true;
        case RoutineWait::Kind::Time:
            return Time::timeAsDouble() + 1e-5 >= w.time;  // float noise
        case RoutineWait::Kind::Until:
            return !w.until || w.until();
    }
    return true;
}

void Engine::ResumeRoutines() {
    const size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry* e = routines[i].get();
        if (e->dead || !e->handle) continue;
        if (e->hasOwner && !e->owner) {
            StopRoutine(e->id);
            continue;
        }
        if (!Ready(e->handle.promise().wait)) continue;
        e->handle.promise().wait = {};
        e->running = true;
        e->handle.resume();
        e->running = false;
        if (e->dead || e->handle.done()) StopRoutine(e->id);
    }
    // Ended entries are kept for the next routines.
    size_t kept = 0;
    for (auto& e : routines) {
        if (!e->handle) {
            e->owner = nullptr;
            spareRoutines.push_back(std::move(e));
        } else if (&routines[kept++] != &e) {
            routines[kept - 1] = std::move(e);
        }
    }
    routines.resize(kept);
}

// ---- delayed calls --------------------------------------------------------

void Engine::ScheduleInvoke(Component* owner, const std::string& method, float delay) {
    const TypeInfo* type = Registry::Find(std::type_index(typeid(*owner)));
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) {
        Debug::LogWarning("Trying to Invoke method: " + owner->TypeName() + "." + method + " couldn't be called.");
        return;
    }
    invokes.push_back({owner, method, Time::now + std::max(0.0f, delay)});
}

void Engine::CancelInvoke(Component* owner, const std::string* method) {
    for (auto& e : invokes) {
        if (e.owner.Get() == owner && (!method || e.method == *method)) e.dead = true;
    }
}

bool Engine::IsInvoking(const Component* owner, const std::string& method) const {
    return std::any_of(invokes.begin(), invokes.end(),
                       [&](const InvokeEntry& e) { return !e.dead && e.owner.Get() == owner && e.method == method; });
}

void Engine::RunInvokes() {
    const size_t count = invokes.size();
    for (size_t i = 0; i < count; ++i) {
        if (invokes[i].dead || invokes[i].due > Time::now + 1e-9) continue;
        invokes[i].dead = true;
        Ref<Component> owner = invokes[i].owner;
        std::string method = invokes[i].method;
        if (Component* c = owner.Get(); c && c->owner->hierarchyActive) Registry::CallMethod(*c, method);
    }
    std::erase_if(invokes, [](const InvokeEntry& e) { return e.dead; });
}

}  // namespace zv
