/*
 * Start records the block's rest position and whether its parent is tagged as a step road.
 * FixedUpdate stays idle until BeDrag is called, then samples the vertical speed at intervals.
 */
#include "road/road_block.h"

#include <cmath>

#include "engine/base/time.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"

namespace zv {

namespace {
constexpr float kWatchInterval = 3.0f;
constexpr float kRestSpeed = 0.05f;
}  // namespace

// Everything it holds is taken at start.
void RegisterRoadBlockType() { RegisterType<RoadBlock>("RoadBlock"); }

float RoadBlock::GetDragOffset() const { return orginPos.y - transform().position().y; }

void RoadBlock::BeDrag() {
    // Later pushes leave the clock alone, so they cannot postpone the next check.
    if (isDrag) return;
    isDrag = true;
    checktime = Time::time();
}

void RoadBlock::Start() {
    rb = GetComponent<Rigidbody>();
    orginPos = transform().position();
    Transform* parent = transform().parent();
    isStepRoad = parent && parent->gameObject().CompareTag("StepRoad");
}

void RoadBlock::FixedUpdate() {
    if (!isDrag) return;
    if (Time::time() - checktime > kWatchInterval) {
        checktime = Time::time();
        // Each check overwrites the last verdict, so a block that moves again goes back to false.
        // Without a rigidbody it stays false.
        IsStatic = rb && std::fabs(rb->velocity().y) < kRestSpeed;
    }
}

}  // namespace zv
