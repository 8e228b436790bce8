/*
 * Keeps coroutines and delayed method calls in two lists and advances each list in its own pass. A
 * routine runs to its first wait as soon as it starts, and later passes resume it when that wait
 * is over. Stopping or cancelling marks an entry dead, and the list shrinks only at the end of a
 * pass, so the code being run may start, stop or schedule more without upsetting the loop.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/application.h"
#include "engine/base/debug_assert.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/time.h"
#include "engine/core/engine_records.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"

namespace zv {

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
        // Room to keep every entry there is, should they all end in one frame.
        spareRoutines.reserve(routines.size() + 1);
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
    // Counted before the first resume, so a routine that stops itself there has a count to take
    // back.
    if (owner) owner->routineCount++;
    // The first pass runs at once, up to the first wait.
    e->running = true;
    h.resume();
    e->running = false;
    if (h.done() || e->dead) {
        // The id is returned even when the routine has already ended, so a nonzero result does not
        // mean it is still waiting.
        RoutineHandle id = e->id;
        StopRoutine(id);
        return id;
    }
    return e->id;
}

// A coroutine may only be destroyed while suspended. One that stops itself is just marked dead
// here, and whoever resumed it calls this again once running is false, which frees the frame
// without lowering the owner's count twice.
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

namespace {

bool Ready(const RoutineWait& w) {
    // The frame is a minimum for every kind of wait: with w.frame at 12, even an elapsed time wait
    // holds during frame 11.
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

}  // namespace

void Engine::ResumeRoutines() {
    // Routines started during this pass land beyond count. They have already run to their first
    // wait and are not looked at until the next pass.
    const size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry* e = routines[i].get();
        if (e->dead || !e->handle) continue;
        // hasOwner tells a routine whose owner is gone from one that never had an owner, which
        // keeps running.
        if (e->hasOwner && !e->owner) {
            StopRoutine(e->id);
            continue;
        }
        if (!Ready(e->handle.promise().wait)) continue;
        // Cleared before resuming, since clearing afterwards would wipe the wait the routine has
        // just set.
        e->handle.promise().wait = {};
        e->running = true;
        e->handle.resume();
        e->running = false;
        if (e->dead || e->handle.done()) StopRoutine(e->id);
    }
    // Ended entries are kept for the next routines.
    size_t kept = 0;
    // Closes the gaps in order: of A, ended B and C, B goes to the spares and C moves to slot 1,
    // then the resize drops the emptied tail.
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
    // A negative delay counts as zero. A call scheduled from inside RunInvokes waits for the next
    // pass at the earliest.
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
        // Marked before the call, so the method can schedule itself again and IsInvoking no longer
        // reports this entry.
        invokes[i].dead = true;
        // Copies, because the method may schedule another call and the growing vector would move
        // its entries.
        Ref<Component> owner = invokes[i].owner;
        std::string method = invokes[i].method;
        // A call that falls due while its object is inactive is dropped, not postponed.
        if (Component* c = owner.Get(); c && c->owner->hierarchyActive) Registry::CallMethod(*c, method);
    }
    std::erase_if(invokes, [](const InvokeEntry& e) { return e.dead; });
}

}  // namespace zv
