#pragma once
// Runs the live tweens once a frame, after the frame's updates and before
// drawing, by the frame's game time (a time scale of 0 holds them). Added
// to the engine by the first tween made.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

namespace zv {

class TweenSystem : public EngineSystem {
public:
    // Before drawing (RenderSystem::kPriority is 50), after physics.
    static constexpr int kPriority = 40;
    int Priority() const override { return kPriority; }
    void Draw() override;

    // Takes a new tween; it first moves in this frame's pass.
    Tween& Add(std::unique_ptr<Tween> tween);
    // Ends every tween on the object (see Tween::Kill); returns how many.
    int KillAll(const GameObject& target, bool complete = false);
    // Tweens still running (on an object that still lives).
    int ActiveCount() const;
    // Tweens still running on the object.
    int ActiveCount(const GameObject& target) const;

    // The engine's tween system, added when missing.
    static TweenSystem& Get();

private:
    std::vector<std::unique_ptr<Tween>> tweens;
};

}  // namespace zv
