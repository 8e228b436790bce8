#include "app/autoplay_bot.h"

#include <cmath>
#include <fmt/format.h>

#include "app/game_app.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trajectory_predictor.h"
#include "road/zolvey_player.h"

namespace zv {

namespace {
constexpr int kSettleFrames = 20;        // still this long before the first push
constexpr float kStartSwipe = 320;       // pixels: a first drag must pass 200
constexpr int kStartHoldFrames = 45;
constexpr float kPressLead = 0.12f;      // seconds before the predicted landing
constexpr int kMaxHoldFrames = 45;
constexpr int kKickAfterFrames = 40;     // rolling with no bounce: push again
}  // namespace

void AutoplayBot::Press(std::vector<InputEvent>& out) {
    touchAt = {Screen::width() * 0.5f, Screen::height() * 0.45f};
    out.push_back({InputEvent::Type::PointerDown, touchAt});
    down = true;
    report.touches++;
}

void AutoplayBot::Release(std::vector<InputEvent>& out) {
    if (down) out.push_back({InputEvent::Type::PointerUp, touchAt});
    down = false;
}

void AutoplayBot::Observe(GameObject& runner) {
    report.highestApex = std::max(report.highestApex, runner.transform().position().y);
    // For the report only: decisions never look at the game's own state.
    if (auto* player = runner.GetComponent<ZolveyPlayer>()) report.highestLevel = std::max(report.highestLevel, player->level);
}

void AutoplayBot::Poll(std::vector<InputEvent>& out) {
    Engine* engine = Engine::TryGet();
    GameObject* runner = engine ? engine->FindWithTag("Player") : nullptr;
    Rigidbody* rb = runner ? runner->GetComponent<Rigidbody>() : nullptr;
    TrajectoryPredictor* tp = runner ? runner->GetComponent<TrajectoryPredictor>() : nullptr;
    if (!rb || !tp) {
        Release(out);
        phase = Phase::Waiting;
        phaseFrames = 0;
        return;
    }
    Observe(*runner);
    const Vec3 v = rb->velocity();
    const bool still = std::fabs(v.y) < 0.2f;
    const bool running = std::fabs(v.x) > 0.1f;
    phaseFrames++;
    switch (phase) {
        case Phase::Waiting:
            if (!still) phaseFrames = 0;
            if (phaseFrames >= kSettleFrames) {
                Press(out);
                phase = running ? Phase::Holding : Phase::Starting;
                phaseFrames = 0;
            }
            break;
        case Phase::Starting:
            // The first push drags sideways far enough to start the run.
            if (phaseFrames <= 16) {
                touchAt.x += kStartSwipe / 16;
                out.push_back({InputEvent::Type::PointerMove, touchAt});
            }
            if (phaseFrames >= kStartHoldFrames) {
                Release(out);
                phase = Phase::Released;
                phaseFrames = 0;
            }
            break;
        case Phase::Aiming: {
            const float timeToLand = tp->hitSomething() ? float(tp->predictionPoints().size()) * tp->stepSize : 1e9f;
            if (v.y < -1 && timeToLand <= kPressLead) {
                Press(out);
                phase = Phase::Holding;
                phaseFrames = 0;
            } else if (still && phaseFrames > kKickAfterFrames) {
                phase = Phase::Waiting;
                phaseFrames = kSettleFrames;
            }
            break;
        }
        case Phase::Holding:
            // Push while the road gives under the runner; let go at the
            // bottom so the road throws it.
            if ((phaseFrames > 3 && v.y >= 0) || phaseFrames >= kMaxHoldFrames) {
                Release(out);
                phase = Phase::Released;
                phaseFrames = 0;
            }
            break;
        case Phase::Released:
            if (v.y > 1 || phaseFrames > 10) {
                phase = Phase::Aiming;
                phaseFrames = 0;
            }
            break;
    }
}

std::string AutoplayBot::Summary() const {
    return fmt::format("Autoplay: highest apex {:.1f}, level reached {}, touches {}", report.highestApex,
                       report.highestLevel, report.touches);
}

void InstallAutoplayHooks() {
    static AutoplayBot* bot = nullptr;
    RunHooks::Get().started.push_back([](Engine& engine, const Options& o) {
        if (!o.autoplay) return;
        auto source = std::make_unique<AutoplayBot>();
        bot = source.get();
        engine.GetOrAddSystem<InputSystem>().AddSource(std::move(source));
    });
    RunHooks::Get().finished.push_back([](Engine&, const Options& o) {
        if (o.autoplay && bot) Debug::Log(bot->Summary());
        bot = nullptr;
    });
}

}  // namespace zv
