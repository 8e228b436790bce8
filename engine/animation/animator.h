#pragma once
// A small state machine per object that plays the clips of the object's
// Animation component when named triggers fire.
//
// In a prefab (the first state is where the machine starts):
//   {"type": "Animator", "controller": {
//      "states": [{"name": "Idle"},
//                 {"name": "Squash", "clip": "Bump", "then": "Idle"},
//                 {"name": "Collected", "clip": "CoinCollect"}],
//      "transitions": [{"trigger": "Bump", "to": "Squash"},
//                      {"trigger": "CoinCollect", "from": "Idle", "to": "Collected"}]}}
//
// Entering a state plays its clip from the start (a state without a clip
// stops the animation, putting the pose back); re-entering the state that
// plays restarts it. When a state's clip ends and the state names a "then",
// the machine moves on to it. A transition without "from" leaves any state.
//
// A trigger is taken at once: it follows the first transition for it that
// leaves the current state, or changes nothing when none does. A trigger
// the machine does not know is ignored, with a warning the first time.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/load_context.h"

namespace zv {

class Animation;

struct AnimatorState {
    std::string name;
    std::string clip;  // a clip of the Animation component; "" for none
    std::string then;  // where to go when the clip ends; "" to stay
};

struct AnimatorTransition {
    std::string trigger;
    std::string from;  // "" for any state
    std::string to;
};

struct AnimatorController {
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    int FindState(const std::string& name) const;
    bool HasTrigger(const std::string& trigger) const;
};

template <>
struct FieldCodec<AnimatorController> {
    static std::string Read(const nlohmann::json& j, AnimatorController& out, LoadContext& ctx);
};

class Animator : public Component {
public:
    AnimatorController controller;

    void SetTrigger(const std::string& trigger);
    bool HasTrigger(const std::string& trigger) const { return controller.HasTrigger(trigger); }
    // Goes to a state by name (unknown names are ignored with a warning).
    void Play(const std::string& stateName);
    // The current state's name ("" before the machine has started or when
    // it has no states).
    std::string currentState() const;

    void Start() override;
    void Update() override;

private:
    void EnsureStarted();
    void Enter(int stateIndex);
    void WarnOnce(const std::string& what);
    Animation* Anim();

    Ref<Animation> animation;
    int state = -1;
    bool started = false;
    bool clipPlaying = false;  // the state's clip was found and started
    std::vector<std::string> warned;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterAnimatorType();

}  // namespace zv
