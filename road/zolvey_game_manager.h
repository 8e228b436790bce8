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
    // A finger lifted as the runner comes down onto the pushed key, at most
    // releaseHoldWindow seconds before the landing, keeps the key down until
    // releaseLead seconds before it: any release in that stretch throws as
    // the best-timed one would (0: the key goes the moment the finger does).
    float releaseHoldWindow = 0;
    float releaseLead = 0.1f;
    // A key let go leaves the bottom at this upward speed at once (units/s;
    // 0: it starts from rest), so that a release in the last moment before
    // the landing still meets the runner at speed.
    float releaseKick = 0;
    // A press that may not push yet (its stretch overlaps the previous one,
    // whose key is still moving, or no landing is predicted yet) waits,
    // held, until it may, instead of pushing nothing for its whole length.
    bool vetoedPressWaits = false;
    // The previous key counts as at rest, for the overlap test, as soon as it
    // is this close to its rest height and slower than 1 unit/s (0: only once
    // its rest watch has found it still).
    float settledOffset = 0;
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
    // A press is held and waiting for its stretch to be free.
    bool PressWaiting() const { return waiting; }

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
    void Select();
    void HoldAfterRelease();
    bool KeepsHolding();
    void LetGo();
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
    bool waiting = false;           // the press in progress waits for its stretch
    bool holding = false;           // the finger is up, the key held to its moment
    double holdUntil = -1;          // game time the held key goes
    std::vector<Collider*> nearby;  // a touch's overlap query, its room kept

    static inline Ref<ZolveyGameManager> instance;
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterZolveyGameManagerType();

}  // namespace zv
