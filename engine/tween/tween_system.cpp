/*
 * Owns the tweens and advances them by the frame's game time in the order they were added. Killing
 * a tween here does not take it off the list; Draw erases ended ones after its pass, so indices
 * hold steady while completion calls run.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>

#include "engine/base/time.h"

namespace zv {

TweenSystem& TweenSystem::Get() { return Engine::Get().GetOrAddSystem<TweenSystem>(); }

Tween& TweenSystem::Add(std::unique_ptr<Tween> tween) {
    tweens.push_back(std::move(tween));
    // The reference is to the heap object, so it survives the vector's growth but not the tween's
    // erasure.
    return *tweens.back();
}

void TweenSystem::Draw() {
    const float dt = Time::deltaTime();
    // Tweens made by a completion call start in the next frame's pass.
    const size_t count = tweens.size();
    // Indexing is needed because a completion call may add a tween and reallocate the vector,
    // invalidating iterators.
    for (size_t i = 0; i < count; ++i) tweens[i]->Advance(dt);
    std::erase_if(tweens, [](const std::unique_ptr<Tween>& t) { return !t->isActive(); });
}

int TweenSystem::KillAll(const GameObject& target, bool complete) {
    int killed = 0;
    // A completion call may make new tweens, so go by index.
    for (size_t i = 0; i < tweens.size(); ++i) {
        Tween& t = *tweens[i];
        if (t.isActive() && t.target() == &target) {
            t.Kill(complete);
            ++killed;
        }
    }
    return killed;
}

int TweenSystem::ActiveCount() const {
    // Tweens whose object is gone are not counted, even before Draw has erased them.
    return int(std::count_if(tweens.begin(), tweens.end(),
                             [](const std::unique_ptr<Tween>& t) { return t->isActive() && t->target(); }));
}

int TweenSystem::ActiveCount(const GameObject& target) const {
    return int(std::count_if(tweens.begin(), tweens.end(),
                             [&](const std::unique_ptr<Tween>& t) { return t->isActive() && t->target() == &target; }));
}

}  // namespace zv
