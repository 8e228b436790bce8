/*
 * Each frame, after movement, this asks the player which block comes next, places the marker on
 * that block's top and picks its look. Start must run first, because the swell is computed from
 * the scale saved there. The player's predictor and rigidbody decide whether a press is due, and
 * the game manager decides whether one is waiting; waiting overrides due in both colour and size.
 */
#include "road/landing_marker.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trajectory_predictor.h"
#include "engine/render/mesh_renderer.h"
#include "road/road_block.h"
#include "road/zolvey_game_manager.h"
#include "road/zolvey_player.h"

namespace zv {

void RegisterLandingMarkerType() {
    RegisterType<LandingMarker>("LandingMarker", [](TypeBuilder<LandingMarker>& t) {
        t.Field("player", &LandingMarker::player)
            .Field("blockTop", &LandingMarker::blockTop)
            .Field("pressLead", &LandingMarker::pressLead)
            .Field("idleColor", &LandingMarker::idleColor)
            .Field("dueColor", &LandingMarker::dueColor)
            .Field("waitColor", &LandingMarker::waitColor);
    });
}

namespace {
constexpr float kDueSwell = 1.35f;
}  // namespace

void LandingMarker::Start() { baseScale = transform().localScale(); }

void LandingMarker::LateUpdate() {
    RoadBlock* block = player ? player->GetNextDrag() : nullptr;
    auto* renderer = GetComponent<MeshRenderer>();
    // Only the renderer is switched off, so LateUpdate can show the marker again once there is a
    // block.
    if (renderer) renderer->SetEnabled(block != nullptr);
    if (!block) return;
    const Vec3 top = block->transform().position() + Vec3(0, blockTop + 0.05f, 0);
    transform().SetPosition(top);
    due = false;
    auto* tp = player->GetComponent<TrajectoryPredictor>();
    auto* rb = player->GetComponent<Rigidbody>();
    // On the way up a predicted hit does not count, however near it is.
    if (tp && rb && tp->hitSomething() && rb->velocity().y < 0) {
        due = tp->timeToHit() <= pressLead;
    }
    const ZolveyGameManager* gm = ZolveyGameManager::Instance();
    waiting = gm && gm->PressWaiting();
    // Scaling from baseScale, not the current scale, stops the swell from building up frame after
    // frame.
    transform().SetLocalScale(due && !waiting ? baseScale * Vec3(kDueSwell, 1, kDueSwell) : baseScale);
    if (renderer) {
        if (auto material = renderer->material()) material->SetColor(waiting ? waitColor : due ? dueColor : idleColor);
    }
}

}  // namespace zv
