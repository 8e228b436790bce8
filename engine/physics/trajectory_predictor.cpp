/*
 * Works out the path a body would take under gravity and drag, and where it would first hit
 * something. Predict on a body gathers its state and hands over to the full version, which steps
 * along BallisticPosition, casts each piece against the world if asked, and stops at the first
 * hit. Results stay in the predictor's fields until the next call, and the path may be drawn as a
 * debug line.
 */
#include "engine/physics/trajectory_predictor.h"

#include <cmath>

#include "engine/base/debug_draw.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace zv {

void RegisterTrajectoryPredictorType() {
    RegisterType<TrajectoryPredictor>("TrajectoryPredictor", [](TypeBuilder<TrajectoryPredictor>& t) {
        t.Field("stepSize", &TrajectoryPredictor::stepSize)
            .Field("iterationLimit", &TrajectoryPredictor::iterationLimit)
            .Field("collisionMask", &TrajectoryPredictor::collisionMask)
            .Field("testCollisions", &TrajectoryPredictor::testCollisions)
            .Field("hitTriggers", &TrajectoryPredictor::hitTriggers)
            .Field("radius", &TrajectoryPredictor::radius)
            .Field("drawDebugLine", &TrajectoryPredictor::drawDebugLine)
            .Field("debugLineDuration", &TrajectoryPredictor::debugLineDuration)
            .Field("lineColor", &TrajectoryPredictor::lineColor)
            .Field("lineWidth", &TrajectoryPredictor::lineWidth);
    });
}

Vec3 BallisticPosition(const Vec3& p0, const Vec3& v0, const Vec3& g, float drag, float t) {
    // The formula below divides by drag, so a drag near zero, or NaN, takes the plain parabola.
    if (!(drag > 1e-6f)) return p0 + v0 * t + g * (0.5f * t * t);
    // Exact solution for drag proportional to speed: from rest, with gravity -10 and drag 1, the
    // drop after 1 s is 10 - 10 * 0.632 = 3.68, against 5 without drag.
    const float decay = (1 - std::exp(-drag * t)) / drag;
    const Vec3 terminal = g / drag;
    return p0 + terminal * t + (v0 - terminal) * decay;
}

void TrajectoryPredictor::Predict(const Rigidbody* body) {
    if (!body) return;
    const Vec3 g = body->useGravity() && !body->isKinematic() ? Physics::gravity() : Vec3(0);
    Predict(body->position(), body->velocity(), g, body->drag(), body);
}

void TrajectoryPredictor::Predict(const Vec3& start, const Vec3& velocity, const Vec3& gravity, float drag,
                                  const Rigidbody* ignore) {
    points.clear();
    hit = nullptr;
    hitFound = false;
    hitTime = -1;
    hitData = RaycastHit{};
    // Settings from a scene file are kept sane here, where they are used.
    const float dt = stepSize > 1e-4f && std::isfinite(stepSize) ? stepSize : 0.05f;
    const int limit = std::clamp(iterationLimit, 1, 100000);
    points.reserve(size_t(limit) + 1);
    points.push_back(start);

    QueryFilter filter;
    filter.layerMask = collisionMask;
    filter.triggers = hitTriggers;
    filter.ignoreBody = ignore;
    PhysicsWorld* world = testCollisions ? &PhysicsSystem::Get().world() : nullptr;
    if (world) world->Sync();

    // Each piece starts a little behind its point: a cast that starts on
    // a surface would not see it.
    constexpr float kOverlap = 1e-3f;
    for (int i = 1; i <= limit; ++i) {
        // Computed from the start each time rather than from the last point, so rounding errors do
        // not pile up.
        const Vec3 next = BallisticPosition(start, velocity, gravity, drag, dt * float(i));
        const Vec3 from = points.back();
        const Vec3 dir = NormalizedOrZero(next - from);
        RaycastHit h;
        if (world && world->Cast(from - dir * kOverlap, next, std::max(0.0f, radius), filter, &h, false)) {
            hitFound = true;
            hit = h.collider;
            // The cast began kOverlap behind the point, so that length comes off again, but not
            // below zero.
            h.distance = std::max(0.0f, h.distance - kOverlap);
            hitData = h;
            // Within the last step, as far as the cast went along it.
            const float span = glm::length(next - from);
            // With a step of 0.05, a hit halfway along piece 3 gives 0.05 * (2 + 0.5) = 0.125. A
            // piece of no length adds nothing.
            hitTime = dt * (float(i - 1) + (span > 0 ? std::min(1.0f, h.distance / span) : 0.0f));
            // A sphere's path ends at the sphere's centre, not at the contact.
            points.push_back(radius > 0 ? from + dir * h.distance : h.point);
            break;
        }
        points.push_back(next);
    }

    if (drawDebugLine) {
        DebugDraw::Polyline(points, lineColor, std::max(0.0f, debugLineDuration), lineWidth, this);
    } else {
        // Clears a line left by an earlier call made with drawing on.
        DebugDraw::Forget(this);
    }
}

// A hidden or removed predictor shows no path.
void TrajectoryPredictor::OnDisable() { DebugDraw::Forget(this); }

void TrajectoryPredictor::OnDestroy() { DebugDraw::Forget(this); }

}  // namespace zv
