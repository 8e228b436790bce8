#pragma once
// A simple animation component: one clip of keyframed scale, rotation and
// position that plays on the object's own transform, relative to the pose
// the object had when the clip started (scale multiplies it, rotation in
// Euler degrees turns it further, position offsets it). Keys are linear
// in between; a clip runs on game time.
//
// Wrap modes: "Once" (at the end the pose returns to where it started),
// "ClampForever" (the last key holds until Stop), "Loop", "PingPong".
// Stop, or the object going inactive, puts the pose back.
//
// More clips may be listed under "clips" and played by name (an animator
// does so); "clip" is the one Play() plays. Switching clips puts back what
// the last one moved before the next one starts from that pose.
//
// In a scene:
//   {"type": "Animation", "playAutomatically": false,
//    "clip": {"name": "CoinCollect", "length": 0.3, "wrapMode": "ClampForever",
//             "scale": [[0, 1], [0.1, 1.5], [0.3, 0]],
//             "rotation": [[0, [0, 0, 0]], [0.3, [0, 360, 0]]],
//             "position": [[0, [0, 0, 0]], [0.3, [0, 1.5, 0]]]}}
// A key is [time, value]; a scale value may be one number for all axes.
// "path" (optional) names a descendant ("Model" or "Model/Body") whose
// transform the clip moves instead of the object's own, so that a body
// driven by physics can squash its model without fighting the physics.

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/load_context.h"

namespace zv {

enum class WrapMode { Once, ClampForever, Loop, PingPong };

struct AnimationKey {
    float time = 0;
    Vec3 value{0};
};

struct AnimationClip {
    std::string name;
    std::string path;  // descendant moved by the clip; "" for the object itself
    float length = 1;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationKey> scale;     // factors
    std::vector<AnimationKey> rotation;  // Euler degrees
    std::vector<AnimationKey> position;  // offsets

    bool empty() const { return scale.empty() && rotation.empty() && position.empty(); }
    // A track's value at a time (keys in time order; none: fallback).
    static Vec3 Sample(const std::vector<AnimationKey>& keys, float time, const Vec3& fallback);
    // Where in the clip a time since the start falls, by the wrap mode.
    float ClipTime(float elapsed) const;
};

template <>
struct FieldCodec<AnimationClip> {
    static std::string Read(const nlohmann::json& j, AnimationClip& out, LoadContext&);
};

class Animation : public Component {
public:
    AnimationClip clip;
    std::vector<AnimationClip> clips;
    bool playAutomatically = false;

    // Plays the clip from its start (again from the start when playing).
    void Play();
    // Plays the clip of that name ("clip" or one of "clips"); false, and
    // nothing changes, when there is none.
    bool Play(const std::string& clipName);
    void Stop();
    bool isPlaying() const { return playing; }
    // The clip playing or played last.
    const AnimationClip& currentClip() const;
    const AnimationClip* FindClip(const std::string& clipName) const;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Apply(float clipTime);
    void RestorePose();

    void PlayFromStart(int clipIndex);
    // The transform the current clip moves; none when its path is missing.
    Transform* Target() const;

    int current = -1;  // -1: clip, else an index into clips
    bool playing = false;
    bool posed = false;
    bool warnedMissing = false;  // a clip's path named no descendant  // the transform holds an animated pose
    float elapsed = 0;
    Vec3 baseScale{1};
    Quat baseRotation{1, 0, 0, 0};
    Vec3 basePosition{0};
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterAnimationType();

}  // namespace zv
