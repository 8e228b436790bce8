#pragma once
// The runner: a rigid body that runs along the road once the run has
// started, judges its take-offs, places step roads where it will come down
// and lays coins along its predicted path.

#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "road/game_state.h"
#include "road/object_pool.h"
#include "road/road_block.h"

namespace zv {

class Rigidbody;
class TrajectoryPredictor;
class TrailRenderer;

class ZolveyPlayer : public Component {
public:
    float xSpeed = 2;
    Prefab coinPrefab;
    float highest = 0;
    Ref<Rigidbody> rb;
    Ref<TrajectoryPredictor> tp;
    Ref<TrailRenderer> tr;
    float extraStep = 2;
    MoveDirection direction = MoveDirection::Bottom;
    float perfectV = 0;
    Ref<RoadBlock> nextHit;
    int32_t level = 0;
    int32_t continuityPerfect = 0;
    std::unique_ptr<ObjectPool> coinsPool;
    // Running counts for what shows the player's progress (sounds, bursts);
    // the runner itself never reads them.
    int32_t takeOffCount = 0, perfectJumpCount = 0, stepRoadCount = 0;

    RoadBlock* GetNextDrag() const { return nextHit.Get(); }
    // Game time at which the last predicted path meets what it hits (-1:
    // it met nothing).
    double PredictedLanding() const { return predictedLanding; }
    float VerticalSpeed() const;
    bool IsOnRoad() const;
    void CalculatePerfectV();
    void AddThisLevelAirRoad();
    void AddUpperLevelAirRoad();
    void AddLowerLevelAirRoad();
    // Where a step road goes; x is not a number when the flight never
    // reaches the target height.
    Vec3 GetPrePefectStepPosistionForThisLevel(float vy, const Vec3& position) const;
    Vec3 GetPrePefectStepPosistionForUpperLevel(float vy, const Vec3& position) const;
    Vec3 GetPrePefectStepPosistionForLowerLevel(float vy, const Vec3& position) const;
    Routine AddCoins(std::vector<Vec3> points, Vec3 start, Vec3 end);
    Routine RemoveGameObject(Ref<GameObject> go);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

private:
    double predictedLanding = -1;
    float Gravity() const;
    const std::vector<float>& Heights() const;
    void ShowTrail(bool on);
    GameObject* PlaceStepRoad(int targetLevel, const Vec3& position);
    // Places a step road and lays coins along the path predicted anew.
    void PlaceStepRoadWithCoins(int targetLevel, const Vec3& at);
    void TakeOff(float vy);

    // Physics steps so far, and the one in which the runner last left the
    // road: leaving several overlapping volumes at once is one take-off.
    int64_t fixedSteps = 0, leftAtStep = -1;
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterZolveyPlayerType();

}  // namespace zv
