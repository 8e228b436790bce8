#pragma once
// The road game's centre: the game state, the touch that pushes road
// blocks down, the stretch of road a push acts on and its temporary
// anchors, and the road chain that grows ahead of the runner.

#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/input/input.h"
#include "road/game_state.h"
#include "road/road.h"
#include "road/road_block.h"

namespace zv {

class Collider;
class FixedJoint;
class ZolveyPlayer;

class ZolveyGameManager : public Component {
public:
    float dragRadius = 2;
    int32_t dragForce = 10;
    std::vector<Prefab> stepRoads;
    std::vector<float> levelHeights{0, 60, 120, 180, 240};
    int32_t continuityPerfectCount = 3;
    Ref<ZolveyPlayer> player;
    Prefab fixPrefab;
    Prefab roadPrefab;
    Ref<GameObject> fakeRoad;
    Ref<GameObject> roadTranform;
    Ref<FixedJoint> leftFixedJoin, righrFixedJoin;
    GameState gameState = GameState::Ready;
    bool canSwipe = true;
    Vec2 startPositionOfTouch{0}, endPositionOfTouch{0}, swipeDirection{0};
    Ref<RoadBlock> lastDrag, lastLeftFixed, lastRightFixed;
    Ref<RoadBlock> currentDrag, currentLeftFixed, currentRightFixed;
    Ref<Road> preRoad, currentRoad, nextRoad;
    bool isDraging = false;
    Ref<GameObject> lastFixed1, lastFixed2;
    std::vector<Ref<GameObject>> moveBlocks;

    // Touches of this run that ended without pushing anything (for the
    // tools that watch how people play).
    int32_t PressesWithoutPush() const { return pressesWithoutPush; }

    static ZolveyGameManager* Instance();

    // The "soundon" stored setting (1 = on; absent = on).
    bool SoundOn() const;
    void SetSoundOn(bool on);

    GameObject* GetLeftMoveBlock() const;
    GameObject* GetRightMoveBlock() const;
    void TailRoad();
    void ChangeRoad();
    // The touch step: the events that happened before the end of this
    // physics step (or, with a time, before that time).
    void DetectMouseInputControl();
    void DetectMouseInputControl(double until);
    void ResetSwipeData();
    void UpdateSwipeData();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void CheckRoadChain();
    void GatherStretch(GameObject*& left, GameObject*& right);
    bool Vetoed(const GameObject* left, const GameObject* right) const;
    GameObject* PlaceAnchor(GameObject* block);
    void ConnectEnds(Road* leftRoad, Road* rightRoad);

    void TakeTouches();

    bool currentDragPushed = false;  // the touch in progress pushed its block
    // The last touch update passed its tests: the physics steps push.
    bool pushHeld = false;
    // Touch events not yet reached by a physics step, and the frame whose
    // events were taken last.
    std::vector<TimedPointer> touches;
    int64_t takenFrame = -1;
    int32_t pressesWithoutPush = 0;
    std::vector<Collider*> nearby;  // a touch's overlap query, its room kept

    static inline Ref<ZolveyGameManager> instance;
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterZolveyGameManagerType();

}  // namespace zv
