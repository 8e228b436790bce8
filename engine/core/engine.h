#pragma once
// The engine: owns the scene objects, runs the frame in a fixed order and
// hosts the systems (input, physics, drawing, sound) that plug into it.
//
// One frame:
//  1. systems' FrameStart (input), main-thread queue
//  2. pending scene activation; Start of new components
//  3. fixed steps: FixedUpdate, then systems' FixedStep (physics, callbacks)
//  4. Update, waiting routines, delayed calls
//  5. LateUpdate
//  6. destruction
//  7. systems' Draw (OnGUI inside)
//  8. systems' FrameEnd (screenshots)

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/routine.h"
#include "engine/core/typed_lists.h"

namespace zv {

class Engine;
class SceneManagerState;

// A service plugged into the frame. Systems run in the order of their
// priority (lower first), then of their addition.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int Priority() const { return 0; }
    virtual void FrameStart() {}
    virtual void FixedStep(float dt) {}
    virtual void Draw() {}
    virtual void FrameEnd() {}
    // The scene file's "settings" block, before the scene's objects wake;
    // false, with what is wrong in error, when part of it cannot be used.
    virtual bool ApplySceneSettings(const nlohmann::json& settings, std::string& error) { return true; }
    // A scene's objects have been built and woken.
    virtual void SceneLoaded() {}
    virtual void SceneUnloaded() {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* TryGet() { return current; }

    // Runs one frame; frameTime is the unscaled time since the last one.
    void Frame(float frameTime);
    // Runs frames of 1/60 s (or the given time) until done or count reached.
    void RunFrames(int count, float frameTime = 1.0f / 60.0f);

    // Objects.
    GameObject* CreateObject(const std::string& name = "GameObject");
    GameObject* Instantiate(const Prefab& prefab);
    GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation);
    GameObject* Instantiate(const Prefab& prefab, Transform* parent);
    // Takes effect at the end of the frame (or after delay seconds of game
    // time); the object reads as none from then on.
    void Destroy(GameObject* go, float delay = 0);
    void Destroy(Component* c, float delay = 0);
    // Destroys at once; for tests and tools.
    void DestroyImmediate(GameObject* go);
    // Destroys like Destroy, but keeps the storage of a root made by
    // Instantiate for the next Instantiate of the same prefab, which is then
    // built into it (a new object in every respect, made without taking new
    // memory). Anything else is simply destroyed.
    void Retire(GameObject* go);
    // Builds count unseen instances of the prefab for Instantiate to build
    // into later, so that play does not wait for new memory.
    void KeepSpares(const Prefab& prefab, int count);

    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects; }
    // How many objects the engine has taken in so far; it never goes down.
    uint32_t ObjectsTaken() const { return adopted; }
    GameObject* Find(const std::string& pathOrName) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    // The live components of type T on active objects, kept as they come
    // and go (made on first use).
    template <class T>
    TypedList<T>& ComponentsOfType() const {
        return typed.Of<T>(objects);
    }
    template <class T>
    T* FindObjectOfType() const {
        return ComponentsOfType<T>().First();
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        ComponentsOfType<T>().ForEach([&](T* c) { out.push_back(c); });
        return out;
    }

    // Systems.
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }
    // The system of type T, made with its default constructor if missing.
    template <class T>
    T& GetOrAddSystem() {
        if (T* t = GetSystem<T>()) return *t;
        return static_cast<T&>(AddSystem(std::make_unique<T>()));
    }
    EngineSystem& AddSystem(std::unique_ptr<EngineSystem> system);
    const std::vector<std::unique_ptr<EngineSystem>>& Systems() const { return systems; }

    // Routines without an owning component (they stop only when the engine
    // goes or the scene changes, if sceneBound).
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    int RoutineCount() const;

    // Pause and resume notices to every component that listens.
    void SetApplicationPaused(bool paused);

    // Runs OnGUI on every component that has it; drawing systems call this
    // inside their GUI frame.
    void RunOnGUI();

    // Scenes.
    SceneManagerState& Scenes() { return *scenes; }
    int ActiveSceneId() const { return activeSceneId; }
    // Destroys every object of the active scene at once (scene change).
    void UnloadActiveScene();
    // True while a scene is being unloaded or the engine is shutting down:
    // components going away then should not start new work.
    bool isTearingDown() const { return tearingDown; }

private:
    // Bookkeeping for the objects, components and scenes of engine/core,
    // reached through engine/core/engine_internal.h.
    friend class EngineInternal;
    void OnComponentAttached(Component* c);
    void OnObjectActivated(GameObject* go);
    void OnObjectDeactivated(GameObject* go);
    void WakeComponent(Component* c);
    void StopRoutines(Component* owner);
    void ScheduleInvoke(Component* owner, const std::string& method, float delay);
    void CancelInvoke(Component* owner, const std::string* method);
    bool IsInvoking(const Component* owner, const std::string& method) const;
    // Takes staged objects (from the scene loader) into the engine and
    // wakes them; roots is in creation order, parents before children.
    void Adopt(std::vector<std::unique_ptr<GameObject>> staged, int sceneId);
    int NewSceneId() { return ++sceneCounter; }
    void SetActiveSceneId(int id) { activeSceneId = id; }

    struct RoutineEntry;
    struct InvokeEntry;
    struct DelayedDestroy;

    void RunPendingStarts();
    void RunFixedSteps();
    void RunMomentList(std::vector<Component*>& list, void (Component::*moment)());
    void ResumeRoutines();
    void RunInvokes();
    void ProcessDestroys();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void CompactLists();
    // Frees what destruction killed: components, and objects when asked.
    void FreeDead(bool objectsToo);
    void AddToMomentLists(Component* c);
    // Into the typed lists: the alive components of an active object.
    void ListComponents(GameObject* go);
    // Builds a prefab's objects, unseen; false (and logged) when it cannot.
    bool Stage(const Prefab& prefab, std::vector<std::unique_ptr<GameObject>>& staged);
    // Storage reuse: a kept tree of the prefab built into staged, if any.
    bool StageRetired(const Prefab& prefab, std::vector<std::unique_ptr<GameObject>>& staged);
    // Every object and component of a kept tree made anew in place.
    bool Renew(std::vector<std::unique_ptr<GameObject>>& tree);
    // Moves the retired roots' dead trees out of the object list.
    void KeepRetired();

    static inline Engine* current = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects;
    uint32_t adopted = 0;      // objects taken in so far
    mutable TypedLists typed;  // a list is made when first asked for
    std::vector<std::unique_ptr<EngineSystem>> systems;
    std::vector<EngineSystem*> passSystems[4];  // start, fixed step, draw, end
    std::vector<Ref<Component>> pendingStart;
    std::vector<Component*> updateList, lateUpdateList, fixedUpdateList, guiList, pauseList;
    bool listsDirty = false;
    std::vector<std::unique_ptr<RoutineEntry>> routines;
    std::vector<std::unique_ptr<RoutineEntry>> spareRoutines;
    RoutineHandle nextRoutineId = 1;
    std::vector<InvokeEntry> invokes;
    std::vector<DelayedDestroy> delayedDestroys;
    // Weak: DestroyImmediate may free what is queued.
    std::vector<Ref<GameObject>> destroyQueue, objectBatch;
    std::vector<Ref<Component>> componentDestroyQueue, componentBatch;
    // Kept trees for storage reuse, each in the order its prefab builds it.
    struct RetiredTree {
        Prefab prefab;
        std::vector<std::unique_ptr<GameObject>> objects;
    };
    struct Renewal {
        void* storage;
        const TypeInfo* type;
        std::shared_ptr<LifeToken> life;
    };
    // Lists lent out and given back, so that making and destroying objects
    // reuses their room; calls nest, so each takes a list of its own.
    template <class T>
    struct SpareLists {
        std::vector<std::vector<T>> lists;
        std::vector<T> Take() {
            if (lists.empty()) return {};
            std::vector<T> list = std::move(lists.back());
            lists.pop_back();
            return list;
        }
        void Give(std::vector<T>& list) {
            list.clear();
            if (list.capacity() > 0 && lists.size() < 8) lists.push_back(std::move(list));
        }
    };
    SpareLists<std::unique_ptr<GameObject>> spareStaged;
    SpareLists<GameObject*> spareObjectLists;
    void KeepTree(RetiredTree tree);
    std::vector<GameObject*> retiring;  // roots to keep once destroyed
    std::vector<RetiredTree> retired;
    std::vector<Renewal> renewals;  // scratch of Renew
    std::unique_ptr<SceneManagerState> scenes;
    int sceneCounter = 1;
    int activeSceneId = 1;
    bool tearingDown = false;
};

// Shorthands for game code.
inline GameObject* Instantiate(const Prefab& p) { return Engine::Get().Instantiate(p); }
inline GameObject* Instantiate(const Prefab& p, const Vec3& pos, const Quat& rot) {
    return Engine::Get().Instantiate(p, pos, rot);
}
inline GameObject* Instantiate(const Prefab& p, Transform* parent) { return Engine::Get().Instantiate(p, parent); }
inline void Destroy(GameObject* go, float delay = 0) { Engine::Get().Destroy(go, delay); }
inline void Destroy(Component* c, float delay = 0) { Engine::Get().Destroy(c, delay); }
template <class T>
T* FindObjectOfType() {
    return Engine::Get().FindObjectOfType<T>();
}

}  // namespace zv
