/*
 * Reads a controller of states and transitions, then runs it on top of the object's Animation.
 * Each change of state goes through Enter, which starts or stops a clip; it is reached from the
 * first start, a trigger, a Play by name, or Update when a clip has ended. The reader checks that
 * each name used by a transition or a "then" exists, so those lookups can be passed to Enter as an
 * index without another test. Code that fills a controller by hand has to keep the same rule.
 */
#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/animation/animation.h"
#include "engine/base/log.h"
#include "engine/core/registry.h"

namespace zv {

void RegisterAnimatorType() {
    RegisterType<Animator>("Animator", [](TypeBuilder<Animator>& t) {
        t.Field("controller", &Animator::controller)
            .Method("SetTrigger", &Animator::SetTrigger)
            .Method("Play", &Animator::Play);
    });
}

// ---- the controller --------------------------------------------------------

int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return int(i);
    }
    return -1;
}

bool AnimatorController::HasTrigger(const std::string& trigger) const {
    // Looks at transitions from every state, so a known trigger that does not apply right now is
    // no cause for a warning.
    return std::any_of(transitions.begin(), transitions.end(),
                       [&](const AnimatorTransition& t) { return t.trigger == trigger; });
}

namespace {

// Reads an object of text values; every key must be one of `keys`.
std::string ReadTexts(const nlohmann::json& j, std::initializer_list<std::pair<const char*, std::string*>> keys) {
    if (!j.is_object()) return "expected an object";
    for (auto& [key, value] : j.items()) {
        // The init-capture is there because C++17 does not let a lambda capture a structured
        // binding directly.
        auto it = std::find_if(keys.begin(), keys.end(), [&name = key](const auto& k) { return name == k.first; });
        if (it == keys.end()) return "unknown key '" + key + "'";
        if (!value.is_string()) return "'" + key + "': expected a text";
        *it->second = value.get<std::string>();
    }
    return {};
}

std::string ReadStates(const nlohmann::json& j, AnimatorController& c) {
    if (!j.is_array() || j.empty()) return "'states': expected a list of at least one state";
    for (size_t i = 0; i < j.size(); ++i) {
        AnimatorState s;
        std::string at = "state " + std::to_string(i);
        if (auto e = ReadTexts(j[i], {{"name", &s.name}, {"clip", &s.clip}, {"then", &s.then}}); !e.empty()) {
            return at + ": " + e;
        }
        if (s.name.empty()) return at + ": 'name' is missing";
        // Tested before the push, so a state does not find itself. Unique names make FindState's
        // first match the only one.
        if (c.FindState(s.name) >= 0) return at + ": a second state named '" + s.name + "'";
        c.states.push_back(std::move(s));
    }
    // Needs a pass of its own, since "then" may name a state further down the list.
    for (const AnimatorState& s : c.states) {
        if (!s.then.empty() && c.FindState(s.then) < 0) {
            return "state '" + s.name + "': 'then' names no state ('" + s.then + "')";
        }
    }
    return {};
}

std::string ReadTransitions(const nlohmann::json& j, AnimatorController& c) {
    if (!j.is_array()) return "'transitions': expected a list";
    for (size_t i = 0; i < j.size(); ++i) {
        AnimatorTransition t;
        std::string at = "transition " + std::to_string(i);
        if (auto e = ReadTexts(j[i], {{"trigger", &t.trigger}, {"from", &t.from}, {"to", &t.to}}); !e.empty()) {
            return at + ": " + e;
        }
        if (t.trigger.empty()) return at + ": 'trigger' is missing";
        // Also catches a missing "to": it stays empty, and no state has an empty name.
        if (c.FindState(t.to) < 0) return at + ": 'to' names no state ('" + t.to + "')";
        if (!t.from.empty() && c.FindState(t.from) < 0) return at + ": 'from' names no state ('" + t.from + "')";
        c.transitions.push_back(std::move(t));
    }
    return {};
}

}  // namespace

std::string FieldCodec<AnimatorController>::Read(const nlohmann::json& j, AnimatorController& out, LoadContext&) {
    if (!j.is_object()) return "expected {\"states\": [...], \"transitions\": [...]}";
    // Built aside, so out changes only when everything has been read.
    AnimatorController c;
    for (auto& [key, value] : j.items()) {
        if (key != "states" && key != "transitions") return "unknown key '" + key + "'";
    }
    if (!j.contains("states")) return "'states' is missing";
    // States first, so that transitions can name them.
    if (auto e = ReadStates(j["states"], c); !e.empty()) return e;
    if (j.contains("transitions")) {
        if (auto e = ReadTransitions(j["transitions"], c); !e.empty()) return e;
    }
    out = std::move(c);
    return {};
}

// ---- the component -----------------------------------------------------------

void Animator::Start() { EnsureStarted(); }

// Runs once, from Start or from a trigger that arrives earlier; in that case the first state is
// entered before the trigger is followed, and Start then does nothing. Missing clips only cause
// warnings, and the machine runs regardless.
void Animator::EnsureStarted() {
    if (started) return;
    started = true;
    Animation* animation = Anim();
    for (const AnimatorState& s : controller.states) {
        if (s.clip.empty()) continue;
        if (!animation) {
            WarnOnce("no Animation component to play clip '" + s.clip + "'");
        } else if (!animation->FindClip(s.clip)) {
            WarnOnce("state '" + s.name + "' names clip '" + s.clip + "', which the Animation does not have");
        }
    }
    if (!controller.states.empty()) Enter(0);
}

// stateIndex must be a valid index into states; it is not checked here.
void Animator::Enter(int stateIndex) {
    state = stateIndex;
    const AnimatorState& s = controller.states[size_t(stateIndex)];
    Animation* animation = Anim();
    // Stays false when there is no Animation or it lacks the clip, so Update does not wait for a
    // clip that never began.
    clipPlaying = false;
    if (!animation) return;
    if (s.clip.empty()) {
        animation->Stop();
    } else {
        clipPlaying = animation->Play(s.clip);
    }
}

void Animator::SetTrigger(const std::string& trigger) {
    // Checked first, so an unknown trigger does not start the machine.
    if (!controller.HasTrigger(trigger)) {
        WarnOnce("no trigger '" + trigger + "'; ignored");
        return;
    }
    EnsureStarted();
    // Still -1 when the controller has no states.
    if (state < 0) return;
    const std::string& from = controller.states[size_t(state)].name;
    // List order is priority: a transition with "from" must stand before one without it for the
    // same trigger, or it is never reached.
    for (const AnimatorTransition& t : controller.transitions) {
        if (t.trigger != trigger || (!t.from.empty() && t.from != from)) continue;
        Enter(controller.FindState(t.to));
        return;
    }
}

void Animator::Play(const std::string& stateName) {
    int index = controller.FindState(stateName);
    if (index < 0) {
        WarnOnce("no state '" + stateName + "'; ignored");
        return;
    }
    // Keeps a later Start or trigger from sending the machine to state 0 first.
    started = true;
    Enter(index);
}

std::string Animator::currentState() const {
    return state >= 0 ? controller.states[size_t(state)].name : std::string();
}

void Animator::Update() {
    if (state < 0) return;
    const AnimatorState& s = controller.states[size_t(state)];
    if (s.then.empty()) return;
    Animation* animation = Anim();
    // A state with "then" but no playing clip is left at the next Update, so a chain of clipless
    // states advances one per Update. Stopping the Animation from outside counts as the end; a
    // looping clip does not end by itself.
    if (clipPlaying && animation && animation->isPlaying()) return;
    Enter(controller.FindState(s.then));
}

Animation* Animator::Anim() {
    // Searched again as long as none is held, so an Animation added later is still picked up.
    if (!animation) animation = GetComponent<Animation>();
    return animation.Get();
}

void Animator::WarnOnce(const std::string& what) {
    // The whole text is the key: two unknown triggers warn once each, and two states missing the
    // same Animation clip give one warning.
    if (std::find(warned.begin(), warned.end(), what) != warned.end()) return;
    warned.push_back(what);
    Debug::LogWarning("Animator on '" + name() + "': " + what);
}

}  // namespace zv
