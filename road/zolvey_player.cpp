/*
 * Moves the runner, follows its flight and lays the step roads it can land on. Physics steps set
 * the velocity from the manager's game state and take the direction from Up through Top to Down.
 * Entering a trigger volume sets Bottom and the level; leaving one decides between take-off and
 * drop. A take-off above perfectV can lay a road on the same or the next level, with coins along
 * the predicted path, while a weaker one or a drop lays one a level lower, from level 2 up. Late
 * updates predict the landing.
 */
#include "road/zolvey_player.h"

#include <cmath>

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trajectory_predictor.h"
#include "engine/render/trail_renderer.h"
#include "road/ui_manager.h"
#include "road/zolvey_coin.h"
#include "road/zolvey_game_manager.h"

namespace zv {

namespace {
constexpr int kPoolSize = 10;
constexpr float kTakeOffSpeed = 1;
constexpr float kRunStartSpeed = 0.5f;
constexpr float kApexSpeed = 0.1f;
constexpr float kLevelTolerance = 3;
constexpr float kLowerMinDistance = 3;
constexpr float kCoinClearance = 10;
constexpr float kCoinSpacing = 1.5f;
constexpr int kMaxCoinIndex = 5;
constexpr float kRemoveDelay = 3;

// Heights() returns a reference, so it needs a lasting empty table for when there is no manager.
const std::vector<float> kNoHeights;

// A level outside the table gives NaN, which carries through the landing formulas until a finite
// check rejects the position.
float HeightAt(const std::vector<float>& h, int32_t i) {
    return i >= 0 && size_t(i) < h.size() ? h[size_t(i)] : std::nanf("");
}
}  // namespace

void RegisterZolveyPlayerType() {
    RegisterType<ZolveyPlayer>("ZolveyPlayer", [](TypeBuilder<ZolveyPlayer>& t) {
        t.Field("xSpeed", &ZolveyPlayer::xSpeed)
            .Field("coinPrefab", &ZolveyPlayer::coinPrefab)
            .Field("extraStep", &ZolveyPlayer::extraStep);
    });
}

// ---- moments --------------------------------------------------------------

void ZolveyPlayer::Awake() {
    Application::SetTargetFrameRate(60);
    tp = GetComponent<TrajectoryPredictor>();
}

void ZolveyPlayer::Start() {
    rb = GetComponent<Rigidbody>();
    tr = GetComponent<TrailRenderer>();
    if (coinPrefab) coinsPool = std::make_unique<ObjectPool>(coinPrefab, kPoolSize);
    ShowTrail(false);
}

void ZolveyPlayer::FixedUpdate() {
    ++fixedSteps;
    ZolveyGameManager* gm = ZolveyGameManager::Instance();
    if (!gm || !rb) return;
    // The vertical speed is written back unchanged below, so gravity and pushes from the road keep
    // their effect while x and z are set by the state.
    const float vy = rb->velocity().y;
    switch (gm->gameState) {
        case GameState::Ready:
        case GameState::Start:
            rb->SetVelocity(Vec3(0, vy, 0));
            break;
        case GameState::Playing:
            rb->SetVelocity(Vec3(xSpeed, vy, 0));
            break;
        case GameState::Finished:
            break;
    }
    // In Start, x and z have just been zeroed, so this tests vertical speed alone: moving up or
    // down faster than 0.5 begins the run.
    if (gm->gameState == GameState::Start && glm::length(rb->velocity()) > kRunStartSpeed) {
        gm->gameState = GameState::Playing;
    }
    // Both tests use the same vy, and their order lets one step pass through Top: at -0.2 an Up
    // runner ends as Down, while at 0.05 it stays Top until vy turns negative.
    if (direction == MoveDirection::Up && vy < kApexSpeed) {
        direction = MoveDirection::Top;
        highest = std::max(highest, transform().position().y);
    }
    if (vy < 0 && direction == MoveDirection::Top) direction = MoveDirection::Down;
}

void ZolveyPlayer::LateUpdate() {
    if (!tp || !rb) return;
    tp->debugLineDuration = Time::unscaledDeltaTime();
    tp->Predict(rb.Get());
    // Stored as an absolute game time, so it stays comparable in later steps; -1 means that no
    // landing is predicted.
    predictedLanding = tp->hitSomething() ? Time::fixedTimeAsDouble() + double(tp->timeToHit()) : -1;
    // When the path meets something other than a road block, nextHit keeps the last block found.
    if (Collider* hit = tp->hitCollider(); hit && hit->gameObject().CompareTag("RoadBlock")) {
        if (RoadBlock* block = hit->gameObject().GetComponent<RoadBlock>()) nextHit = block;
    }
}

void ZolveyPlayer::OnTriggerEnter(Collider* other) {
    const GameObject& volume = other->gameObject();
    if (volume.CompareTag("StepRoad")) {
        direction = MoveDirection::Bottom;
        ShowTrail(false);
        const auto& h = Heights();
        const float y0 = transform().position().y;
        // Level 0 is set by the Ground volume, so the search starts at 1. With heights 0, 60, 120,
        // a runner at 118.5 is within 3 of 120 and gets level 2; without a match the level stays
        // as it was.
        for (size_t i = 1; i < h.size(); ++i) {
            if (std::fabs(y0 - h[i]) < kLevelTolerance) {
                level = int32_t(i);
                break;
            }
        }
    } else if (volume.CompareTag("Ground")) {
        direction = MoveDirection::Bottom;
        level = 0;
    } else if (volume.CompareTag("Finish")) {
        Debug::Log("OnGameFinished");
        if (UIManager* ui = UIManager::Instance()) ui->OnGameFinished();
        // The run is over: no more pushes behind the result panel.
        if (ZolveyGameManager* gm = ZolveyGameManager::Instance()) gm->gameState = GameState::Finished;
    }
}

void ZolveyPlayer::OnTriggerExit(Collider* other) {
    GameObject& volume = other->gameObject();
    const bool step = volume.CompareTag("StepRoad");
    if (!step && !volume.CompareTag("Ground")) return;
    const float vy = VerticalSpeed();
    // A same-level step road is laid over the one the runner leaves, so a
    // runner may stand in several at once; were each exit a take-off of its
    // own, each would lay a step road again and their number would double
    // with every hop. The first exit of a step is the take-off or the drop.
    const bool first = leftAtStep != fixedSteps;
    // FixedUpdate advances fixedSteps, so exits reported within one physics step share its value
    // and only the first counts. The later ones still get their road removed below.
    leftAtStep = fixedSteps;
    if (first && vy > kTakeOffSpeed) TakeOff(vy);
    // Falling off a step road ends the perfect series just as a weak jump does. Leaving at a speed
    // from 0 to 1 is neither a take-off nor a drop.
    if (first && vy < 0 && step) {
        direction = MoveDirection::Down;
        continuityPerfect = 0;
        if (level >= 2) AddLowerLevelAirRoad();
    }
    if (step) StartCoroutine(RemoveGameObject(&volume));
}

void ZolveyPlayer::TakeOff(float vy) {
    direction = MoveDirection::Up;
    takeOffCount++;
    // Must come before the comparison, because the speed needed depends on the level being left.
    CalculatePerfectV();
    const int32_t top = int32_t(Heights().size()) - 1;
    const ZolveyGameManager* gm = ZolveyGameManager::Instance();
    const int32_t series = gm ? gm->continuityPerfectCount : 3;
    if (vy > perfectV) {
        Debug::Log("A perfect jump!");
        perfectJumpCount++;
        ShowTrail(true);
        continuityPerfect += 1;
        // With a series of 3 from level 0, the first two perfect jumps lay nothing and the third
        // lays a level 1 road and restarts the count. From level 1 up, the first two lay a road at
        // the same level; at the top level that is the sole outcome.
        if (level < top && continuityPerfect >= series) {
            AddUpperLevelAirRoad();
            continuityPerfect = 0;
        } else if (level >= 1) {
            AddThisLevelAirRoad();
        }
    } else {
        continuityPerfect = 0;
        if (level >= 2) AddLowerLevelAirRoad();
    }
}

// ---- queries ----------------------------------------------------------------

bool ZolveyPlayer::IsOnRoad() const {
    // The manager looks ahead of the runner when this holds, so it is limited to a runner at
    // ground level with almost no vertical speed.
    const ZolveyGameManager* gm = ZolveyGameManager::Instance();
    return gm && gm->gameState == GameState::Playing && level <= 0 && direction == MoveDirection::Bottom &&
           std::fabs(VerticalSpeed()) <= 0.5f;
}

float ZolveyPlayer::Gravity() const { return Physics::gravity().y; }

const std::vector<float>& ZolveyPlayer::Heights() const {
    const ZolveyGameManager* gm = ZolveyGameManager::Instance();
    return gm ? gm->levelHeights : kNoHeights;
}

float ZolveyPlayer::VerticalSpeed() const { return rb ? rb->velocity().y : 0.0f; }

void ZolveyPlayer::ShowTrail(bool on) {
    if (tr) tr->SetEnabled(on);
}

// Finds the take-off speed that rises by the gap to the next level plus extraStep, from v = sqrt(2
// * |g| * height). With gravity -10, a gap of 60 and extraStep 0 that is sqrt(1200), about 34.6.
// The top level has no gap above it and uses the first height; an empty table leaves perfectV
// unchanged.
void ZolveyPlayer::CalculatePerfectV() {
    const auto& h = Heights();
    const int32_t n = int32_t(h.size());
    if (n == 0) return;
    const float d = level < n - 1 ? h[size_t(level) + 1] - h[size_t(level)] : h[0];
    perfectV = std::sqrt(Gravity() * -2.0f * (d + extraStep));
}

// ---- step roads ---------------------------------------------------------------

Vec3 ZolveyPlayer::GetPrePefectStepPosistionForThisLevel(float vy, const Vec3& position) const {
    const float g = Gravity();
    // Gravity is negative, so -2 * vy / g is the time to come back to the take-off height: vy 20
    // and gravity -10 give 4 s, or 20 units at xSpeed 5.
    const float x = position.x + xSpeed * (vy / g * -2.0f);
    return {x, HeightAt(Heights(), level), 0};
}

Vec3 ZolveyPlayer::GetPrePefectStepPosistionForUpperLevel(float vy, const Vec3& position) const {
    const float g = Gravity();
    const float target = HeightAt(Heights(), level + 1);
    // Adds the time up to the apex and the time down to the target. From y 0 with vy 40 and
    // gravity -10, the apex is 80; the fall of 20 to a target of 60 ends at speed 20, so the
    // flight lasts 4 + 2 = 6 s. An apex below the target makes the root NaN, and PlaceStepRoad
    // then lays nothing.
    const float apex = position.y + vy * vy / (g * -2.0f);
    const float v = std::sqrt(g * (apex - target) * -2.0f);
    const float x = position.x + xSpeed * (vy / -g - v / g);
    return {x, target, 0};
}

Vec3 ZolveyPlayer::GetPrePefectStepPosistionForLowerLevel(float vy, const Vec3& position) const {
    const float g = Gravity();
    const float target = HeightAt(Heights(), level - 1);
    // v is the speed on reaching the lower level, and (v + vy) / |g| the time taken, for either
    // sign of vy. For a drop of 60 with gravity -10, v is 40 at vy 20 or -20, giving 6 s or 2 s.
    const float v = std::sqrt(vy * vy + (position.y - target) * (g * -2.0f));
    const float x = position.x - xSpeed * ((v + vy) / g);
    return {x, target, 0};
}

// The ground has no step road, so level 1 uses the first prefab; a null return tells the caller to
// lay no coins.
GameObject* ZolveyPlayer::PlaceStepRoad(int targetLevel, const Vec3& position) {
    const ZolveyGameManager* gm = ZolveyGameManager::Instance();
    // A flight that never reaches the target height has no landing there.
    if (!gm || !std::isfinite(position.x) || !std::isfinite(position.y) || targetLevel < 1 ||
        size_t(targetLevel) > gm->stepRoads.size()) {
        return nullptr;
    }
    GameObject* road = Instantiate(gm->stepRoads[size_t(targetLevel) - 1]);
    if (road) {
        road->transform().SetPosition(position);
        stepRoadCount++;
    }
    return road;
}

void ZolveyPlayer::AddThisLevelAirRoad() {
    PlaceStepRoadWithCoins(level, GetPrePefectStepPosistionForThisLevel(VerticalSpeed(), transform().position()));
}

void ZolveyPlayer::AddUpperLevelAirRoad() {
    PlaceStepRoadWithCoins(level + 1, GetPrePefectStepPosistionForUpperLevel(VerticalSpeed(), transform().position()));
}

void ZolveyPlayer::PlaceStepRoadWithCoins(int targetLevel, const Vec3& at) {
    if (!PlaceStepRoad(targetLevel, at) || !tp || !rb) return;
    tp->Predict(rb.Get());
    Vec3 v = rb->velocity();
    // Coins need a horizontal speed above 1. The routine takes its points by value because it
    // resumes a frame later, when another prediction may have been made.
    if (glm::length(Vec2(v.x, v.z)) > 1) StartCoroutine(AddCoins(tp->predictionPoints(), transform().position(), at));
}

void ZolveyPlayer::AddLowerLevelAirRoad() {
    Vec3 at = GetPrePefectStepPosistionForLowerLevel(VerticalSpeed(), transform().position());
    // Skips a landing too close to the runner, as well as one that could not be computed.
    if (!std::isfinite(at.x) || Distance(at, transform().position()) <= kLowerMinDistance) return;
    PlaceStepRoad(level - 1, at);
}

// ---- routines -----------------------------------------------------------------

Routine ZolveyPlayer::AddCoins(std::vector<Vec3> points, Vec3 start, Vec3 end) {
    Debug::Log("to Add a coin");
    co_await NextFrame{};
    Vec3 last = start;
    int count = 0;
    for (const Vec3& p : points) {
        // Leaves the first 10 units from the take-off free of coins. Beyond them a coin goes on a
        // predicted point more than 1.5 from the previous coin and short of the landing.
        if (Distance(p, start) < kCoinClearance) continue;
        if (Distance(p, last) > kCoinSpacing && p.x < end.x && coinsPool) {
            if (GameObject* coin = coinsPool->GetInstance()) {
                // A pooled coin may still be marked as collected from its last use, and would then
                // ignore the runner.
                if (ZolveyCoin* c = coin->GetComponent<ZolveyCoin>()) c->init();
                coin->transform().SetPosition(p);
                count += 1;
                last = p;
            }
        }
        // The count is tested after it is raised, so a flight gets at most 6 coins.
        if (count > kMaxCoinIndex) break;
    }
}

Routine ZolveyPlayer::RemoveGameObject(Ref<GameObject> go) {
    co_await WaitForSeconds{kRemoveDelay};
    // The road may already be gone after the wait, so the reference is tested first.
    if (go) Destroy(go.Get());
}

}  // namespace zv
