#pragma once
// Steps the level pieces share: which part of the character struck them,
// the bounce, the contact splash and their sounds.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/base/math.h"

namespace zv {

struct Collision;
class Transform;
class soundmanager;

namespace pieces {

// The tag of the character's part in a collision: the other collider of the
// first contact point (the other collider when there is no point).
const std::string& StruckTag(const Collision& collision);

// Fires the character's "Bump" trigger and sets its velocity to axis x speed.
void Bounce(const Vec3& axis, float speed);
// The same along the character's own up axis.
void BounceUp(float speed);

// A splash in the character's colour where the collision touched, its rings
// turned to lie along the struck piece; gone after 10 seconds.
void ContactSplash(const Collision& collision, const Transform& piece);

// Plays one of the sound manager's clips, if there is a sound manager.
void Play(AudioClipPtr soundmanager::*clip);

}  // namespace pieces
}  // namespace zv
