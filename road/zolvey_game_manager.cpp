#include "road/zolvey_game_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "road/ui_manager.h"
#include "road/zolvey_player.h"

namespace zv {

namespace {
constexpr float kStartSwipePixels = 200;
constexpr float kLookAheadSeconds = 0.3f;
constexpr float kRoadAheadDistance = 30;
constexpr float kRoadBehindDistance = 5;
constexpr float kFalling = 1;  // units/s down: in flight, not standing on a key

Rigidbody* BodyOf(const Ref<GameObject>& go) { return go ? go->GetComponent<Rigidbody>() : nullptr; }
float X(const GameObject* go) { return go->transform().position().x; }
}  // namespace

void RegisterZolveyGameManagerType() {
    RegisterType<ZolveyGameManager>("ZolveyGameManager", [](TypeBuilder<ZolveyGameManager>& t) {
        t.Field("dragRadius", &ZolveyGameManager::dragRadius)
            .Field("dragForce", &ZolveyGameManager::dragForce)
            .Field("stepRoads", &ZolveyGameManager::stepRoads)
            .Field("levelHeights", &ZolveyGameManager::levelHeights)
            .Field("continuityPerfectCount", &ZolveyGameManager::continuityPerfectCount)
            .Field("releaseHoldWindow", &ZolveyGameManager::releaseHoldWindow)
            .Field("releaseLead", &ZolveyGameManager::releaseLead)
            .Field("releaseKick", &ZolveyGameManager::releaseKick)
            .Field("vetoedPressWaits", &ZolveyGameManager::vetoedPressWaits)
            .Field("settledOffset", &ZolveyGameManager::settledOffset)
            .Field("player", &ZolveyGameManager::player)
            .Field("fixPrefab", &ZolveyGameManager::fixPrefab)
            .Field("roadPrefab", &ZolveyGameManager::roadPrefab)
            .Field("fakeRoad", &ZolveyGameManager::fakeRoad)
            .Field("roadTranform", &ZolveyGameManager::roadTranform)
            .Field("leftFixedJoin", &ZolveyGameManager::leftFixedJoin)
            .Field("righrFixedJoin", &ZolveyGameManager::righrFixedJoin)
            .Field("currentRoad", &ZolveyGameManager::currentRoad)
            .Method("TailRoad", &ZolveyGameManager::TailRoad)
            .Method("ChangeRoad", &ZolveyGameManager::ChangeRoad);
    });
}

ZolveyGameManager* ZolveyGameManager::Instance() { return instance.Get(); }

bool ZolveyGameManager::SoundOn() const { return PlayerPrefs::GetInt("soundon", 1) == 1; }

void ZolveyGameManager::SetSoundOn(bool on) {
    PlayerPrefs::SetInt("soundon", on ? 1 : 0);
    PlayerPrefs::Save();
}

void ZolveyGameManager::Awake() {
    if (!instance) {
        instance = this;
    } else {
        Debug::Log("Warning: multiple " + ToString() + " in scene!");
    }
    if (currentRoad) ConnectEnds(currentRoad, currentRoad);
    // Segments that scroll away are built into again: two spares cover the
    // first changes, before any has gone.
    Engine::Get().KeepSpares(roadPrefab, 2);
    // A touch gathers the blocks near it: room for them from the start.
    nearby.reserve(64);
    moveBlocks.reserve(64);
    touches.reserve(32);
}

void ZolveyGameManager::Start() { gameState = GameState::Ready; }

void ZolveyGameManager::Update() {
    TakeTouches();
    if (gameState == GameState::Finished) {
        touches.clear();
    } else {
        // What the frame's steps did not reach happened at the frame's end:
        // it acts now, and its push from the next step on.
        DetectMouseInputControl(Time::timeAsDouble() + 1e-7);
    }
    CheckRoadChain();
}

// ---- touch ----------------------------------------------------------------

// The touch is followed in the physics steps, each event in the step in
// which it happened (the frame's update takes the rest): a press or a
// release acts at its own moment, not at the edge of the frame that saw it,
// so the same touches give the same throws at any frame rate and with
// uneven frames.
void ZolveyGameManager::TakeTouches() {
    if (takenFrame == Time::frameCount()) return;
    takenFrame = Time::frameCount();
    const auto& timeline = Input::pointerTimeline();
    touches.insert(touches.end(), timeline.begin(), timeline.end());
}

void ZolveyGameManager::DetectMouseInputControl() { DetectMouseInputControl(Time::timeAsDouble() - 1e-7); }

void ZolveyGameManager::DetectMouseInputControl(double until) {
    size_t used = 0;
    for (; used < touches.size() && touches[used].time < until; ++used) {
        const TimedPointer& e = touches[used];
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                if (isDraging) break;
                isDraging = true;
                holding = false;
                startPositionOfTouch = e.position;
                ResetSwipeData();
                UpdateSwipeData();  // held in the moment it went down
                break;
            case InputEvent::Type::PointerMove:
                if (!isDraging) break;
                endPositionOfTouch = e.position;
                UpdateSwipeData();
                break;
            case InputEvent::Type::PointerUp:
                if (!isDraging) break;
                endPositionOfTouch = e.position;
                UpdateSwipeData();
                isDraging = false;
                waiting = false;
                HoldAfterRelease();
                if (!currentDragPushed) ++pressesWithoutPush;
                break;
            default:
                break;
        }
    }
    touches.erase(touches.begin(), touches.begin() + long(used));
    if (isDraging && waiting) Select();  // is its stretch free now?
    if (isDraging) UpdateSwipeData();
}

// Lifted as the runner comes down onto the pushed key, a little before it
// lands: the key stays down until its best moment before the landing. A
// key let go early springs up and falls back before the runner is there,
// and a person's finger cannot time a tenth of a second; held to its
// moment, every release in the stretch throws as the best one would.
void ZolveyGameManager::HoldAfterRelease() {
    holding = false;
    if (!pushHeld || releaseHoldWindow <= 0 || !player || !currentDrag) return;
    // Coming down from a flight, not hopping on a key it stands on.
    if (player->direction != MoveDirection::Down || player->GetNextDrag() != currentDrag.Get() ||
        !(player->VerticalSpeed() < -kFalling)) {
        return;
    }
    const double landing = player->PredictedLanding(), now = Time::timeAsDouble();
    if (landing < now || landing - now > releaseHoldWindow) return;
    holding = true;
    holdUntil = landing - releaseLead;
    KeepsHolding();
}

void ZolveyGameManager::LetGo() {
    pushHeld = false;
    if (releaseKick <= 0 || !currentDrag || !currentDrag->rb || currentDrag->GetDragOffset() <= 0) return;
    Rigidbody& rb = *currentDrag->rb;
    const Vec3 v = rb.velocity();
    if (v.y < releaseKick) rb.SetVelocity(Vec3(v.x, releaseKick, v.z));
}

// Each step: the held key goes at its moment before the landing as the path
// now predicts it, or at once if the runner no longer comes down onto it.
bool ZolveyGameManager::KeepsHolding() {
    if (!holding) return false;
    const bool onto = player && player->GetNextDrag() == currentDrag.Get() && player->VerticalSpeed() < -kFalling;
    if (onto && player->PredictedLanding() > 0) holdUntil = player->PredictedLanding() - releaseLead;
    holding = onto && Time::timeAsDouble() < holdUntil - 1e-9;
    return holding;
}

void ZolveyGameManager::UpdateSwipeData() {
    pushHeld = false;
    swipeDirection = endPositionOfTouch - startPositionOfTouch;
    float swipeLength = Distance(endPositionOfTouch, startPositionOfTouch);
    if (gameState == GameState::Ready) {
        if (!(swipeLength > kStartSwipePixels)) return;
        gameState = GameState::Start;
        if (UIManager* ui = UIManager::Instance()) ui->OnStartGame();
    }
    // Angle between the screen's up and the swipe: a drag straight down
    // (exactly 180 degrees) does not push.
    Vec2 swipe = NormalizedOrZero(swipeDirection);
    float denominator = std::sqrt(1.0f * glm::dot(swipe, swipe));
    if (!(denominator < 1e-15f)) {
        float cosine = std::clamp(swipe.y / denominator, -1.0f, 1.0f);
        float angle = std::acos(cosine) * 57.29578f;
        if (!(angle < 180.0f)) return;
    }
    if (!canSwipe || !currentDrag) return;
    currentDrag->BeDrag();
    currentDragPushed = true;
    pushHeld = true;
}

// The push acts in every physics step from the press to the release, so a
// hold of the same length pushes the same at any frame rate.
void ZolveyGameManager::FixedUpdate() {
    TakeTouches();
    if (gameState == GameState::Finished) {
        touches.clear();
        return;
    }
    DetectMouseInputControl();  // this step's events: those that happened before its end
    const bool held = isDraging || KeepsHolding();
    if (!held && pushHeld) LetGo();
    if (!pushHeld || !currentDrag || !currentDrag->rb) return;
    if (currentDrag->GetDragOffset() < dragRadius) {
        currentDrag->rb->AddForce(Vec3(0, -1, 0) * float(dragForce), ForceMode::Force);
    }
}

void ZolveyGameManager::ResetSwipeData() {
    endPositionOfTouch = startPositionOfTouch;
    // Only a touch that pushed becomes the previous stretch: a block never
    // pushed never comes to rest, so it would veto every later touch.
    if (currentDragPushed) {
        lastDrag = currentDrag;
        lastLeftFixed = currentLeftFixed;
        lastRightFixed = currentRightFixed;
    }
    currentDragPushed = false;
    holding = false;
    waiting = false;
    Select();
}

// Chooses the block and the stretch and anchors them, unless the veto holds
// (or nothing is predicted yet): then the press pushes nothing, or waits.
void ZolveyGameManager::Select() {
    currentDrag = player ? player->GetNextDrag() : nullptr;
    moveBlocks.clear();
    waiting = false;
    if (!currentDrag) {
        // Nothing predicted yet: this touch has nothing to push.
        canSwipe = false;
        waiting = vetoedPressWaits;
        return;
    }
    if (currentDrag->isStepRoad) {
        Debug::Log("Drag Step Road");
        canSwipe = true;
        return;
    }
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    GatherStretch(left, right);
    if (Vetoed(left, right)) {
        canSwipe = false;
        waiting = vetoedPressWaits;
        return;
    }
    canSwipe = true;
    GameObject* leftAnchor = PlaceAnchor(left);
    GameObject* rightAnchor = PlaceAnchor(right);
    currentLeftFixed = left->GetComponent<RoadBlock>();
    currentRightFixed = right->GetComponent<RoadBlock>();
    if (lastFixed1) Destroy(lastFixed1.Get());
    if (lastFixed2) Destroy(lastFixed2.Get());
    lastFixed1 = leftAnchor;
    lastFixed2 = rightAnchor;
}

void ZolveyGameManager::GatherStretch(GameObject*& left, GameObject*& right) {
    left = right = &currentDrag->gameObject();
    Vec3 p = currentDrag->transform().position();
    bool lookAhead = player->IsOnRoad();
    Vec3 centre = lookAhead ? p + Vec3(player->xSpeed * kLookAheadSeconds, 0, 0) : p;
    Physics::OverlapSphereNonAlloc(centre, dragRadius, nearby);
    for (Collider* collider : nearby) {
        GameObject& go = collider->gameObject();
        if (!go.CompareTag("RoadBlock")) continue;
        Vec3 at = go.transform().position();
        if (at.x > X(right)) right = &go;
        if (at.x < X(left)) left = &go;
        if (lookAhead && Distance(at, currentDrag->transform().position()) > Distance(at, centre)) {
            if (RoadBlock* block = go.GetComponent<RoadBlock>()) currentDrag = block;
        }
        moveBlocks.push_back(&go);
    }
}

bool ZolveyGameManager::Vetoed(const GameObject* left, const GameObject* right) const {
    if (!lastDrag || lastDrag->isStepRoad || lastDrag->IsStatic || gameState == GameState::Ready) return false;
    if (settledOffset > 0 && std::fabs(lastDrag->GetDragOffset()) < settledOffset && lastDrag->rb &&
        std::fabs(lastDrag->rb->velocity().y) < 1.0f) {
        return false;  // back at rest: its stretch may be anchored anew
    }
    // An end block removed with its segment leaves the old stretch without
    // that side's anchor: there is no whole span left to overlap.
    if (!lastLeftFixed || !lastRightFixed) return false;
    bool beside = X(left) > X(&lastRightFixed->gameObject()) || X(right) < X(&lastLeftFixed->gameObject());
    return !beside;
}

GameObject* ZolveyGameManager::PlaceAnchor(GameObject* block) {
    GameObject* anchor = Instantiate(fixPrefab);
    if (!anchor) return nullptr;
    if (roadTranform) anchor->transform().SetParent(&roadTranform->transform(), true);
    anchor->transform().SetLocalPosition(Vec3(block->transform().localPosition().x, 0, 0));
    if (FixedJoint* joint = anchor->GetComponent<FixedJoint>())
        joint->SetConnectedBody(block->GetComponent<Rigidbody>());
    return anchor;
}

// The first entry with the most extreme x; a later one replaces it only
// when strictly beyond it.
static GameObject* ExtremeBlock(const std::vector<Ref<GameObject>>& blocks, bool leftMost) {
    if (blocks.empty()) return nullptr;
    GameObject* best = blocks.front().Get();
    for (const auto& b : blocks) {
        if (!b || !best) continue;
        if (leftMost ? X(b.Get()) < X(best) : X(b.Get()) > X(best)) best = b.Get();
    }
    return best;
}

GameObject* ZolveyGameManager::GetLeftMoveBlock() const { return ExtremeBlock(moveBlocks, true); }
GameObject* ZolveyGameManager::GetRightMoveBlock() const { return ExtremeBlock(moveBlocks, false); }

// ---- the road chain -------------------------------------------------------

void ZolveyGameManager::ConnectEnds(Road* leftRoad, Road* rightRoad) {
    if (leftFixedJoin && leftRoad) leftFixedJoin->SetConnectedBody(BodyOf(leftRoad->head));
    if (righrFixedJoin && rightRoad) righrFixedJoin->SetConnectedBody(BodyOf(rightRoad->tail));
}

void ZolveyGameManager::CheckRoadChain() {
    if (!player || !currentRoad) return;
    float px = player->transform().position().x;
    if (!nextRoad && px > currentRoad->transform().position().x + kRoadAheadDistance) TailRoad();
    if (nextRoad && px > nextRoad->transform().position().x + kRoadBehindDistance) ChangeRoad();
}

void ZolveyGameManager::TailRoad() {
    if (preRoad || nextRoad || !currentRoad) return;
    GameObject* clone = Instantiate(roadPrefab);
    if (!clone) return;
    nextRoad = clone->GetComponent<Road>();
    if (!nextRoad) {
        Debug::LogError("TailRoad: the road prefab has no Road component");
        Destroy(clone);
        return;
    }
    if (roadTranform) clone->transform().SetParent(&roadTranform->transform(), true);
    clone->transform().SetPosition(currentRoad->transform().position() + Vec3(nextRoad->length, 0, 0));
    if (currentRoad->tail) {
        if (HingeJoint* hinge = currentRoad->tail->GetComponent<HingeJoint>())
            hinge->SetConnectedBody(BodyOf(nextRoad->head));
    }
    ConnectEnds(currentRoad, nextRoad);
    if (fakeRoad) fakeRoad->transform().SetPosition(fakeRoad->transform().position() + Vec3(nextRoad->length, 0, 0));
}

void ZolveyGameManager::ChangeRoad() {
    if (!nextRoad) return;
    preRoad = currentRoad;
    currentRoad = nextRoad;
    nextRoad = nullptr;
    ConnectEnds(currentRoad, currentRoad);
    if (preRoad) {
        preRoad->gameObject().SetActive(false);
        Engine::Get().Retire(&preRoad->gameObject());
    }
    preRoad = nullptr;
}

}  // namespace zv
