/*
 * Keeps a tween's clock and turns elapsed time into the progress that subclasses apply. Advance
 * waits out the delay, calls Begin once, then applies a progress each step until the last loop is
 * done and Finish runs. Kill ends it early, optionally by way of Finish. Once ended is set, both
 * return at once.
 */
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace zv {

// The default ease is copied here, so changing it later leaves existing tweens alone.
Tween::Tween(GameObject& target, float duration)
    : targetObject(&target), dur(duration > 0 ? duration : 0), easeKind(defaultEase) {}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loopCount = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    loopKind = type;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    easeKind = ease == Ease::Unset ? defaultEase : ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delaySeconds = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete = std::move(callback);
    return *this;
}

int Tween::completedLoops() const {
    float t = elapsed - delaySeconds;
    if (!begun || t <= 0) return 0;
    if (completed) return loopCount < 0 ? 0 : loopCount;
    if (dur <= 0) return 0;
    return int(t / dur);
}

// On odd Yoyo loops the fraction is mirrored before easing, so a quarter into loop 1 reads the
// curve at 0.75.
float Tween::Progress(int loop, float fraction) const {
    switch (loopKind) {
        case LoopType::Yoyo:
            return EaseValue(easeKind, loop % 2 ? 1 - fraction : fraction);
        case LoopType::Incremental:
            return float(loop) + EaseValue(easeKind, fraction);
        case LoopType::Restart:
            break;
    }
    return EaseValue(easeKind, fraction);
}

void Tween::Finish() {
    // A forever-looping tween has no end value; it stops where it is.
    if (loopCount > 0 || dur <= 0) Apply(Progress(dur <= 0 ? 0 : loopCount - 1, 1));
    ended = true;
    completed = true;
    // The flags are set before the call, so a callback that kills this tween finds it already
    // ended.
    if (auto callback = std::move(onComplete)) callback();
}

void Tween::Kill(bool complete) {
    if (ended) return;
    if (complete && targetObject) {
        // Killed during its delay, the tween has no start value yet; Begin must take it before
        // Finish applies the end.
        if (!begun) {
            begun = true;
            Begin();
        }
        Finish();
        return;
    }
    ended = true;
}

bool Tween::Advance(float dt) {
    if (ended) return false;
    if (!targetObject) {
        ended = true;
        return false;
    }
    elapsed += dt;
    float t = elapsed - delaySeconds;
    if (t < 0) return true;
    if (!begun) {
        begun = true;
        Begin();
    }
    if (dur <= 0 || (loopCount > 0 && t >= dur * float(loopCount))) {
        Finish();
        return false;
    }
    // With dur 0.5 and t 1.25 this is loop 2, at fraction 0.5.
    int loop = int(t / dur);
    Apply(Progress(loop, (t - float(loop) * dur) / dur));
    return true;
}

}  // namespace zv
