/*
 * Plays keyframed clips on a transform as changes relative to a base pose. PlayFromStart records
 * the target's local scale, rotation and position, Update advances the clock, and Apply samples
 * the tracks and writes base and sample combined. The posed flag says that the stored base belongs
 * to an animated pose now on the transform; RestorePose writes the base back and clears it. The
 * clip reader refuses keys out of time order, which the sampling depends on.
 */
#include "engine/animation/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"

namespace zv {

void RegisterAnimationType() {
    RegisterType<Animation>("Animation", [](TypeBuilder<Animation>& t) {
        t.Field("clip", &Animation::clip)
            .Field("clips", &Animation::clips)
            .Field("playAutomatically", &Animation::playAutomatically)
            .Method("Play", static_cast<void (Animation::*)()>(&Animation::Play))
            .Method("Stop", &Animation::Stop);
    });
}

// ---- the clip ----------------------------------------------------------

Vec3 AnimationClip::Sample(const std::vector<AnimationKey>& keys, float time, const Vec3& fallback) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than time. The two returns above leave time between the
    // first and last key, so next is never begin() or end() and next - 1 is valid. With keys 0.1 =
    // 1.5 and 0.3 = 0, time 0.2 gives f = 0.5 and the value 0.75.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
    auto prev = next - 1;
    float span = next->time - prev->time;
    float f = span > 0 ? (time - prev->time) / span : 1;
    return prev->value + (next->value - prev->value) * f;
}

float AnimationClip::ClipTime(float elapsed) const {
    // A zero length would make fmod return NaN. The reader refuses such a length, but code can
    // fill the struct directly.
    if (length <= 0) return 0;
    switch (wrapMode) {
        case WrapMode::Loop:
            return std::fmod(elapsed, length);
        case WrapMode::PingPong: {
            // One round trip lasts twice the length, and its second half runs backwards: with
            // length 2, elapsed 3.5 gives 0.5, and elapsed 5 wraps to 1.
            float t = std::fmod(elapsed, 2 * length);
            return t <= length ? t : 2 * length - t;
        }
        default:
            // Holding at length lets a frame that overshoots the end still show the last pose.
            return std::min(elapsed, length);
    }
}

namespace {

// Like the other readers here, returns an empty string on success and the error text otherwise. A
// value that is not a string equals none of the names and gets the same message.
std::string ReadWrapMode(const nlohmann::json& j, WrapMode& out) {
    static const std::pair<const char*, WrapMode> names[] = {{"Once", WrapMode::Once},
                                                             {"ClampForever", WrapMode::ClampForever},
                                                             {"Loop", WrapMode::Loop},
                                                             {"PingPong", WrapMode::PingPong}};
    for (auto& [name, mode] : names) {
        if (j == name) {
            out = mode;
            return {};
        }
    }
    return "'wrapMode': expected \"Once\", \"ClampForever\", \"Loop\" or \"PingPong\"";
}

// On an error out may already hold some keys; the caller drops the whole clip then.
std::string ReadTrack(const nlohmann::json& j, const char* track, bool uniformAllowed, std::vector<AnimationKey>& out) {
    std::string where = std::string("'") + track + "'";
    if (!j.is_array()) return where + ": expected a list of [time, value] keys";
    out.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& k = j[i];
        std::string at = where + " key " + std::to_string(i);
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) return at + ": expected [time, value]";
        AnimationKey key;
        key.time = k[0].get<float>();
        if (uniformAllowed && k[1].is_number()) {
            // One number fills all three axes: 1.5 becomes (1.5, 1.5, 1.5).
            key.value = Vec3(k[1].get<float>());
        } else if (auto err = ReadFloats(k[1], &key.value.x, 3, 3); !err.empty()) {
            return at + ": " + (uniformAllowed ? "expected a number or " : "") + "[x, y, z]";
        }
        // Equal times are allowed and make a jump: Sample lands on the last of them from that time
        // on, unless they are the first keys.
        if (!out.empty() && key.time < out.back().time) return at + ": keys must be in time order";
        out.push_back(key);
    }
    return {};
}

}  // namespace

std::string FieldCodec<AnimationClip>::Read(const nlohmann::json& j, AnimationClip& out, LoadContext&) {
    if (!j.is_object()) return "expected a clip {\"length\", \"scale\", \"rotation\", \"position\", ...}";
    // Filled aside and moved into out at the end, so a failed read leaves out as it was. Keys not
    // given keep the struct's defaults, such as a length of 1.
    AnimationClip clip;
    for (auto& [key, value] : j.items()) {
        std::string err;
        if (key == "name" || key == "path") {
            if (!value.is_string()) return "'" + key + "': expected a text";
            (key == "name" ? clip.name : clip.path) = value.get<std::string>();
        } else if (key == "length") {
            if (!value.is_number() || value.get<float>() <= 0) return "'length': expected a number above 0";
            clip.length = value.get<float>();
        } else if (key == "wrapMode") {
            err = ReadWrapMode(value, clip.wrapMode);
        } else if (key == "scale") {
            err = ReadTrack(value, "scale", true, clip.scale);
        } else if (key == "rotation") {
            err = ReadTrack(value, "rotation", false, clip.rotation);
        } else if (key == "position") {
            err = ReadTrack(value, "position", false, clip.position);
        } else {
            return "unknown key '" + key + "'";
        }
        if (!err.empty()) return err;
    }
    out = std::move(clip);
    return {};
}

// ---- the component -------------------------------------------------------

void Animation::Start() {
    if (playAutomatically) Play();
}

// -1 selects the clip field rather than an entry of clips.
void Animation::Play() { PlayFromStart(-1); }

bool Animation::Play(const std::string& clipName) {
    // The clip field is tried first and then clips in order, as in FindClip, so with duplicate
    // names the same one is found by both.
    if (clip.name == clipName) return PlayFromStart(-1), true;
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == clipName) return PlayFromStart(int(i)), true;
    }
    return false;
}

const AnimationClip& Animation::currentClip() const {
    // An index that no longer fits, say after clips has shrunk, falls back to the clip field.
    return current >= 0 && size_t(current) < clips.size() ? clips[size_t(current)] : clip;
}

const AnimationClip* Animation::FindClip(const std::string& clipName) const {
    if (clip.name == clipName) return &clip;
    for (const AnimationClip& c : clips) {
        if (c.name == clipName) return &c;
    }
    return nullptr;
}

void Animation::PlayFromStart(int clipIndex) {
    if (clipIndex != current) {
        // Must come before current changes, because RestorePose takes the target and the tracks to
        // undo from currentClip().
        RestorePose();  // of the clip played so far
        current = clipIndex;
    }
    Transform* t = Target();
    if (!t && !warnedMissing) {
        warnedMissing = true;
        Debug::LogWarning("Animation on '" + name() + "': clip '" + currentClip().name + "' moves '" +
                          currentClip().path + "', which the object does not have");
    } else if (t && !posed) {
        // Skipped while posed: restarting a clip that has the scale at 1.5 must keep the old base
        // of 1, or each restart would build on the last.
        baseScale = t->localScale();
        baseRotation = t->localRotation();
        basePosition = t->localPosition();
    }
    // Set even without a target, so the clip still runs out its time and isPlaying() turns false
    // at its end.
    playing = true;
    elapsed = 0;
    Apply(0);
}

void Animation::Stop() {
    playing = false;
    RestorePose();
}

void Animation::Update() {
    if (!playing) return;
    const AnimationClip& active = currentClip();
    elapsed += Time::deltaTime();
    bool ends =
        (active.wrapMode == WrapMode::Once || active.wrapMode == WrapMode::ClampForever) && elapsed >= active.length;
    // Applied before the end is handled, so ClampForever stops on its last key: with length 0.3,
    // an elapsed 0.32 is sampled at 0.3.
    Apply(active.ClipTime(elapsed));
    if (!ends) return;
    playing = false;
    // After ClampForever posed stays set, so a later Stop or another clip can still put the base
    // back.
    if (active.wrapMode == WrapMode::Once) RestorePose();
}

void Animation::OnDisable() { Stop(); }

void Animation::Apply(float clipTime) {
    const AnimationClip& active = currentClip();
    if (active.empty()) return;
    // Only the animated tracks are written, so other code may move the
    // object meanwhile.
    Transform* target = Target();
    if (!target) return;
    Transform& t = *target;
    if (!active.scale.empty()) t.SetLocalScale(baseScale * AnimationClip::Sample(active.scale, clipTime, Vec3(1)));
    if (!active.rotation.empty()) {
        // Multiplied on the right, the sampled turn is about the axes the base rotation has
        // already turned.
        t.SetLocalRotation(baseRotation * EulerDegrees(AnimationClip::Sample(active.rotation, clipTime, Vec3(0))));
    }
    if (!active.position.empty()) {
        t.SetLocalPosition(basePosition + AnimationClip::Sample(active.position, clipTime, Vec3(0)));
    }
    posed = true;
}

void Animation::RestorePose() {
    if (!posed) return;
    const AnimationClip& active = currentClip();
    // Cleared even if the target is gone, so the next start records a fresh base.
    posed = false;
    Transform* target = Target();
    if (!target) return;
    Transform& t = *target;
    // Mirrors Apply: a track without keys was not written, so its part is left as other code has
    // set it.
    if (!active.scale.empty()) t.SetLocalScale(baseScale);
    if (!active.rotation.empty()) t.SetLocalRotation(baseRotation);
    if (!active.position.empty()) t.SetLocalPosition(basePosition);
}

// Looked up on each call instead of being kept, so no pointer to a descendant outlives a change in
// the hierarchy.
Transform* Animation::Target() const {
    const std::string& path = currentClip().path;
    return path.empty() ? &transform() : transform().Find(path);
}

}  // namespace zv
