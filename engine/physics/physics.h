#pragma once
// Queries on the physics world and its global settings. Colliders returned
// stay valid until the end of the frame; store them as Ref.

#include <limits>
#include <vector>

#include "engine/base/math.h"

namespace zv {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction {
    UseGlobal,  // Physics::queriesHitTriggers decides
    Ignore,
    Collide,
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr int kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The world's gravity (m/s^2); the scene's "settings"/"physics"/"gravity".
    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    // Whether queries report triggers when they are asked to UseGlobal.
    static inline bool queriesHitTriggers = true;

    // Every collider that overlaps or touches the sphere, in the order in
    // which the colliders joined the world (so the same scene gives the
    // same order every run).
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into results (cleared first), whose room is kept: a query
    // made every frame allocates nothing once results has grown. Returns
    // how many were found.
    static size_t OverlapSphereNonAlloc(const Vec3& center, float radius, std::vector<Collider*>& results,
                                        int layerMask = kAllLayers,
                                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest collider along the ray within maxDistance.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
                        float maxDistance = kInfinity, int layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The first collider that a sphere of the radius meets when moved along
    // the direction; colliders it overlaps at the start are not reported.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit = nullptr,
                           float maxDistance = kInfinity, int layerMask = kAllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Brings the world up to date with the scene now (new components,
    // objects moved by hand); queries and steps do it themselves.
    static void SyncTransforms();
};

}  // namespace zv
