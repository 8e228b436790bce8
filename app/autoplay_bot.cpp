#include "app/autoplay_bot.h"

#include <cmath>
#include <fmt/format.h>

#include "app/game_app.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trajectory_predictor.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "road/zolvey_player.h"

namespace zv {

namespace {
// The bot plays the road like a paddle: it pushes the key where the runner
// will land early enough for the key to reach the bottom, then lets go so
// the key springs up into the runner as it arrives.
constexpr int kSettleFrames = 20;      // on the road this long: push again
constexpr float kStartSwipe = 320;     // pixels: a first drag must pass 200
constexpr int kSwipeFrames = 16;
constexpr int kReadResultFrames = 90;  // the result stays up this long before "next"
constexpr int kSinkFrames = 52;        // a pushed key reaches the bottom in about 0.87 s
constexpr float kPressLead = 1.31f;    // sink time plus rise time before the landing
constexpr float kReleaseLead = 0.44f;  // a released key rises through its rest place in about 0.44 s
}  // namespace

void AutoplayBot::Tap(std::vector<InputEvent>& out, const Vec2& at) {
    Release(out);
    touchAt = at;
    out.push_back({InputEvent::Type::PointerDown, touchAt});
    tapping = true;
}

bool AutoplayBot::HandleScreens(std::vector<InputEvent>& out) {
    if (tapping) {
        out.push_back({InputEvent::Type::PointerUp, touchAt});
        tapping = false;
        return true;
    }
    adverts.Refresh(Vec2(float(Screen::width()), float(Screen::height())));
    if (adverts.FullScreen()) {
        Release(out);
        for (const auto& c : adverts.Controls()) {
            if (c.part == AdOverlay::Part::InterstitialClose || c.part == AdOverlay::Part::RewardedClose) {
                Tap(out, c.rect.center());
                break;
            }
        }
        return true;  // never a touch on the advert itself
    }
    Engine& engine = Engine::Get();
    for (Button* b : engine.FindObjectsOfType<Button>()) {
        auto* rt = b->GetComponent<RectTransform>();
        if (!rt || !b->interactable) continue;
        Release(out);
        if (++screenFrames >= kReadResultFrames) {
            screenFrames = 0;
            Tap(out, rt->screenRect().center());
            phase = Phase::Waiting;
            phaseFrames = 0;
        }
        return true;
    }
    screenFrames = 0;
    return false;
}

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
    if (HandleScreens(out)) return;
    const Vec3 v = rb->velocity();
    const float timeToLand = tp->hitSomething() ? float(tp->predictionPoints().size() - 1) * tp->stepSize : 1e9f;
    // On the road when the path meets something right below.
    const bool grounded = tp->hitSomething() && Distance(tp->hitInfo().point, runner->transform().position()) < 1.2f;
    phaseFrames++;
    switch (phase) {
        case Phase::Waiting:
            if (!grounded && v.y < 0) {
                phase = Phase::Aiming;  // still hopping: aim at the next landing
                phaseFrames = 0;
                break;
            }
            if (!grounded) phaseFrames = 0;
            if (phaseFrames >= kSettleFrames) {
                Press(out);
                phase = Phase::Starting;
                phaseFrames = 0;
            }
            break;
        case Phase::Starting:
            // A push from the road: drag sideways (far enough to start a
            // run), let the key sink, then let go.
            if (phaseFrames <= kSwipeFrames) {
                touchAt.x += kStartSwipe / kSwipeFrames;
                out.push_back({InputEvent::Type::PointerMove, touchAt});
            }
            if (phaseFrames >= kSinkFrames) {
                Release(out);
                phase = Phase::Released;
                phaseFrames = 0;
            }
            break;
        case Phase::Aiming:
            if (v.y < 0 && timeToLand <= kPressLead) {
                Press(out);
                phase = Phase::Holding;
                phaseFrames = 0;
            } else if (grounded && std::fabs(v.y) < 1.5f) {
                phase = Phase::Waiting;  // the bounce died: start over from the road
                phaseFrames = 0;
            }
            break;
        case Phase::Holding:
            if (timeToLand <= kReleaseLead || phaseFrames >= kSinkFrames || v.y > 0) {
                Release(out);
                phase = Phase::Released;
                phaseFrames = 0;
            }
            break;
        case Phase::Released:
            // Wait for the take-off (or give up on it) before aiming again.
            if (v.y > 1 || phaseFrames > 30) {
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
