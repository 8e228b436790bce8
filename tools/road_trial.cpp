/*
 * Sets up an engine with its own settings folder, loads a scene and plays scripted touches on it.
 * Load must succeed before Drop or Run, which use the runner it finds. Run pushes the touches due
 * in a frame, steps the engine, then reads the runner's speed and height. Paths, settings, screen
 * size and input are shared by the whole process, so trials are meant to follow one another.
 */
#include "road_trial.h"

#include <filesystem>
#include <random>

#include "engine/base/application.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"
#include "road/register_types.h"
#include "road/zolvey_game_manager.h"
#include "road/zolvey_player.h"
#include "scenery/register_types.h"

namespace zv {

RoadTrial::RoadTrial(float frameTime) : RoadTrial(std::vector<float>{frameTime}) {}

RoadTrial::RoadTrial(std::vector<float> times) : frameTimes(std::move(times)) {
    // NextFrameTime takes the index modulo the list's size, which must not be zero.
    if (frameTimes.empty()) frameTimes.push_back(1.0f / 60.0f);
    std::random_device rd;
    dataDir = (std::filesystem::temp_directory_path() / ("zolvey-trial-" + std::to_string(rd()))).string();
    Paths::SetDataDir(dataDir);
    PlayerPrefs::Close();
    Screen::SetSize(540, 960);
    Input::Reset();
    RegisterRoadTypes();
    eng = std::make_unique<Engine>();
    eng->GetOrAddSystem<InputSystem>();
}

RoadTrial::~RoadTrial() {
    // The engine goes first, then the settings close, and only then is their folder removed. The
    // error code keeps a failed removal from throwing out of the destructor.
    eng.reset();
    PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

bool RoadTrial::Load(const std::string& scene, std::string& error) {
    RegisterSceneryTypes();  // the road scene carries its scenery
    if (!eng->Scenes().LoadNow(*eng, scene, error)) return false;
    // The load's frame is the same at any frame timing, so that a trial's
    // drop and touches come at the same moments.
    eng->Frame(1.0f / 60.0f);
    ZolveyGameManager* gm = ZolveyGameManager::Instance();
    player = gm ? gm->player.Get() : nullptr;
    if (!player) error = scene + ": no game manager with a runner";
    return player != nullptr;
}

void RoadTrial::Drop(float height) {
    ZolveyGameManager::Instance()->gameState = GameState::Playing;
    Transform& t = player->transform();
    // The height is added to where the runner stands now, so a second call would lift it further.
    t.SetPosition(t.position() + Vec3(0, height, 0));
    if (Rigidbody* rb = player->GetComponent<Rigidbody>()) {
        rb->SetVelocity(Vec3(0));
    }
    player->direction = MoveDirection::Down;
}

TrialResult RoadTrial::Run(double seconds, const std::vector<TrialTouch>& touches) {
    TrialResult r;
    auto& input = *eng->GetSystem<InputSystem>();
    Rigidbody* rb = player->GetComponent<Rigidbody>();
    const double end = Time::timeAsDouble() + seconds;
    // For each touch: 0 not yet pressed, 1 down, 2 released.
    std::vector<int> stage(touches.size(), 0);
    double firstTouch = touches.empty() ? 0 : touches.front().down;
    float lastVy = rb->velocity().y;
    while (Time::timeAsDouble() < end) {
        // Events pushed now belong to the frame about to run, whose game
        // time ends at now + frameTime.
        const float dt = NextFrameTime();
        const double next = Time::timeAsDouble() + dt;
        auto push = [&](InputEvent::Type type, Vec2 at, const TrialTouch& t, double time) {
            InputEvent e{type, at};
            if (t.timed) e.time = time;
            input.Push(e);
        };
        for (size_t i = 0; i < touches.size(); ++i) {
            const TrialTouch& t = touches[i];
            // A press at 0.51 s goes in when the clock shows 0.50 and the frame lasts 1/60 s, as
            // 0.51 < 0.517. The release is tested in the same pass, so a touch shorter than a
            // frame still sends both events, in order.
            if (stage[i] == 0 && t.down < next) {
                push(InputEvent::Type::PointerDown, t.at, t, t.down);
                if (t.dragBy != Vec2(0)) push(InputEvent::Type::PointerMove, t.at + t.dragBy, t, t.down);
                stage[i] = 1;
            }
            if (stage[i] == 1 && t.up < next) {
                push(InputEvent::Type::PointerUp, t.at + t.dragBy, t, t.up);
                stage[i] = 2;
            }
        }
        eng->Frame(dt);
        const float vy = rb->velocity().y;
        // A landing is a fall faster than 0.5 whose speed jumps up by more than 0.5 within one
        // frame, such as -9 to 0. Falling freely only lowers vy. The time kept is that frame's
        // end.
        if (r.landing < 0 && lastVy < -0.5f && vy > lastVy + 0.5f) r.landing = Time::timeAsDouble();
        if (r.landing >= 0) r.takeOffSpeed = std::max(r.takeOffSpeed, vy);
        // With no touches firstTouch is 0, so the height the runner was dropped from counts
        // towards the apex too.
        if (Time::timeAsDouble() >= firstTouch) r.apex = std::max(r.apex, player->transform().position().y);
        lastVy = vy;
    }
    return r;
}

}  // namespace zv
