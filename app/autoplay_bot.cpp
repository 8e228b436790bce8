#include "app/autoplay_bot.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trajectory_predictor.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "road/zolvey_player.h"

namespace zv {

namespace {
// The bot plays the road like a paddle: it presses the key where the runner
// will land early enough for the key to reach the bottom, then lets go so
// the key springs up into the runner as it arrives. The leads are the
// middle of the road's timing window (tools/road_sweep).
constexpr int kSettleFrames = 20;   // on the road this long: push again
constexpr float kStartSwipe = 320;  // pixels: a first drag must pass 200
constexpr int kSwipeFrames = 16;
constexpr int kReadResultFrames = 90;  // the result stays up this long before "next"
constexpr float kFirstHold = 0.8f;     // a first push: the drag passes 200 pixels, the key sinks, then goes
constexpr float kPressLead = 0.78f;    // seconds before the landing
constexpr float kReleaseLead = 0.25f;
constexpr float kLongestHold = 1.2f;
constexpr float kSinkTime = 0.4f;  // a key needs this long to reach the bottom
constexpr float kTakeOffWait = 0.6f;
}  // namespace

AutoplayBot::AutoplayBot(uint64_t seed, HumanTiming timing) : timing(timing), rng(seed) {}

float AutoplayBot::Jitter() {
    std::normal_distribution<float> d(0.0f, timing.jitter);
    return d(rng);
}

AutoplayBot::Seen AutoplayBot::Look(const Seen& now) {
    seen.push_back(now);
    while (seen.size() > 1 && seen[1].at <= now.at - timing.reaction + 1e-6) seen.pop_front();
    return seen.front();
}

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
    RectTransform* rt = nullptr;
    engine.ComponentsOfType<Button>().ForEach([&](Button* b) {
        if (!rt && b->interactable) rt = b->GetComponent<RectTransform>();
    });
    if (rt) {
        Release(out);
        if (++screenFrames >= kReadResultFrames) {
            screenFrames = 0;
            Tap(out, rt->screenRect().center());
            Enter(Phase::Waiting);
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
    auto* player = runner.GetComponent<ZolveyPlayer>();
    if (!player) return;
    const double now = Time::timeAsDouble();
    report.highestLevel = std::max(report.highestLevel, player->level);
    if (report.firstPerfect < 0 && player->continuityPerfect > 0) report.firstPerfect = now;
    if (report.firstStepRoad < 0 && player->level >= 1) report.firstStepRoad = now;
    if (report.firstLevel2 < 0 && player->level >= 2) report.firstLevel2 = now;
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
        seen.clear();
        return;
    }
    Observe(*runner);
    if (HandleScreens(out)) return;
    const double now = Time::timeAsDouble();
    Seen look;
    look.at = now;
    look.vy = rb->velocity().y;
    if (tp->hitSomething()) look.landing = now + double(tp->predictionPoints().size() - 1) * tp->stepSize;
    // On the road when the path meets something right below.
    look.grounded = tp->hitSomething() && Distance(tp->hitInfo().point, runner->transform().position()) < 1.2f;
    const Seen s = Look(look);
    const double toLand = s.landing - now;
    const double inPhase = now - phaseStart;
    phaseFrames++;
    switch (phase) {
        case Phase::Waiting:
            if (!s.grounded && s.vy < 0) {
                Enter(Phase::Aiming);  // still hopping: aim at the next landing
                break;
            }
            if (!s.grounded) phaseFrames = 0;
            if (phaseFrames >= kSettleFrames) {
                Press(out);
                Enter(Phase::Starting);
            }
            break;
        case Phase::Starting:
            // A push from the road: drag sideways (far enough to start a
            // run), let the key sink, then let go.
            if (phaseFrames <= kSwipeFrames) {
                touchAt.x += kStartSwipe / kSwipeFrames;
                out.push_back({InputEvent::Type::PointerMove, touchAt});
            }
            if (inPhase >= kFirstHold + releaseError) {
                Release(out);
                Enter(Phase::Released);
            }
            break;
        case Phase::Aiming:
            if (s.at < phaseStart) break;  // nothing seen since the last take-off yet
            if (s.vy < 0 && toLand <= kPressLead + pressError) {
                Press(out);
                Enter(Phase::Holding);
            } else if (s.grounded && std::fabs(s.vy) < 1.5f) {
                Enter(Phase::Waiting);  // the bounce died: start over from the road
            }
            break;
        case Phase::Holding:
            // A press that came late holds on until its key has sunk: the
            // runner then lands in the pit and the release throws it.
            if ((toLand <= kReleaseLead + releaseError && inPhase >= kSinkTime) || inPhase >= kLongestHold) {
                Release(out);
                Enter(Phase::Released);
            }
            break;
        case Phase::Released:
            // Wait for the take-off (or give up on it) before aiming again.
            if (s.vy > 1 || inPhase > kTakeOffWait) Enter(Phase::Aiming);
            break;
    }
}

void AutoplayBot::Enter(Phase next) {
    phase = next;
    phaseFrames = 0;
    phaseStart = Time::timeAsDouble();
    if (next == Phase::Aiming) {
        pressError = Jitter();
        releaseError = Jitter();
    }
}

std::string AutoplayBot::Summary() const {
    auto at = [](double t) { return t < 0 ? std::string("never") : fmt::format("{:.1f} s", t); };
    return fmt::format(
        "Autoplay: highest apex {:.1f}, level reached {}, touches {}; first perfect jump {}, "
        "first step road {}, level 2 {}",
        report.highestApex, report.highestLevel, report.touches, at(report.firstPerfect), at(report.firstStepRoad),
        at(report.firstLevel2));
}

}  // namespace zv
