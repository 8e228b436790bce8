/*
 * Picks the bounce from the struck tag, -10 for Bump2 and 10 for Bump1, and ignores other tags.
 * The body and collider it changes are the capsule's own, and either may be absent.
 */
#include "levels/capsuls.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "levels/piece_steps.h"
#include "levels/soundmanager.h"

namespace zv {

void RegisterCapsulsType() { RegisterType<Capsuls>("Capsuls"); }

void Capsuls::OnCollisionEnter(const Collision& collision) {
    for (auto [tag, speed] : {std::pair{"Bump2", -10.0f}, std::pair{"Bump1", 10.0f}}) {
        if (pieces::StruckTag(collision) != tag) continue;
        pieces::BounceUp(speed);
        if (auto* body = GetComponent<Rigidbody>()) body->SetIsKinematic(false);
        pieces::Play(&soundmanager::groundHit);
    }
}

void Capsuls::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Trigger")) return;
    // As a trigger the collider still reports overlaps but no longer blocks anything.
    if (auto* own = GetComponent<Collider>()) own->SetIsTrigger(true);
}

}  // namespace zv
