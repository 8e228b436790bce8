#pragma once
// A tween: a value of a scene object's transform moved from where it is
// toward an end value over a duration of game time, with an ease, a start
// delay and loops. Made by the functions of transform_tweens.h and set up
// with chained setters right after:
//
//   DOLocalRotate(t, Vec3(0, 0, -360), 0.5f, RotateMode::FastBeyond360)
//       .SetLoops(5, LoopType::Incremental).SetEase(Ease::Linear).SetDelay(1);
//
// The start value is taken when the delay is over. Several tweens may run on
// one object together (each writes its own value every frame, the later-made
// last). A tween ends when its loops are done, when killed, or when its
// object is destroyed (then silently, without its completion call). The
// reference returned holds until the tween ends; keep a Ref<Tween> to look
// at it later.

#include <cstdint>
#include <functional>

#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace zv {

class GameObject;

// How a loop after the first begins: from the start again, back the way it
// came, or onward from where the last ended.
enum class LoopType : int32_t { Restart = 0, Yoyo = 1, Incremental = 2 };

// Fast: the shortest way to the end rotation (never more than half a turn).
// FastBeyond360: the Euler angles move to the end angles as given, so
// (0, 0, -360) from (0, 0, 0) is one full turn.
enum class RotateMode : int32_t { Fast = 0, FastBeyond360 = 1 };

class Tween : public Object {
public:
    // The ease of tweens made from now on that are given none.
    static inline Ease defaultEase = Ease::OutQuad;

    ~Tween() override = default;

    // loops: how many times it plays (-1: forever; 0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& OnComplete(std::function<void()> callback);

    // Ends the tween where it is, or at its end value (with the completion
    // call) when complete is true.
    void Kill(bool complete = false);

    float duration() const { return dur; }
    int loops() const { return loopCount; }
    LoopType loopType() const { return loopKind; }
    Ease ease() const { return easeKind; }
    float delay() const { return delaySeconds; }
    bool isActive() const { return !ended; }
    bool isComplete() const { return completed; }
    // Whole loops played so far.
    int completedLoops() const;
    GameObject* target() const { return targetObject.Get(); }

    // Advances by dt seconds; false once the tween has ended.
    bool Advance(float dt);

protected:
    Tween(GameObject& target, float duration);
    // Takes the start value (the delay is over).
    virtual void Begin() = 0;
    // Writes the value at a progress along the way: 0 the start value, 1 the
    // end value; an Incremental loop k adds k (so 2.5 is halfway through the
    // third loop, two whole changes on from the start).
    virtual void Apply(float progress) = 0;

private:
    float Progress(int loop, float fraction) const;
    void Finish();

    Ref<GameObject> targetObject;
    float dur;
    int loopCount = 1;
    LoopType loopKind = LoopType::Restart;
    Ease easeKind;
    float delaySeconds = 0;
    float elapsed = 0;  // since the tween was made, delay included
    bool begun = false;
    bool ended = false;
    bool completed = false;
    std::function<void()> onComplete;
};

}  // namespace zv
