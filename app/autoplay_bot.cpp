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
constexpr float kSettleTime = 0.33f;  // on the road this long: push again
constexpr float kStartSwipe = 320;    // pixels: a first drag must pass 200
constexpr float kSwipeTime = 0.27f;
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

// A finger moves at its own moment, not at a frame's edge: the moment it
// meant, within the frame now starting (it was not due at the last one).
double AutoplayBot::InFrame(double meant) {
    const double now = Time::timeAsDouble();
    return std::clamp(meant, now - double(Time::deltaTime()), now);
}

void AutoplayBot::Press(std::vector<InputEvent>& out, double meant) {
    touchAt = {Screen::width() * 0.5f, Screen::height() * 0.45f};
    InputEvent e{InputEvent::Type::PointerDown, touchAt};
    e.time = pressedAt = InFrame(meant);
    out.push_back(e);
    down = true;
    report.touches++;
}

void AutoplayBot::Release(std::vector<InputEvent>& out, double meant) {
    if (down) {
        InputEvent e{InputEvent::Type::PointerUp, touchAt};
        if (meant >= 0) e.time = InFrame(meant);
        out.push_back(e);
    }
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
        seen.clear();
        return;
    }
    Observe(*runner);
    if (HandleScreens(out)) return;
    const double now = Time::timeAsDouble();
    // What the screen shows is the last physics step's state and the path
    // predicted from it.
    Seen look;
    look.at = Time::fixedTimeAsDouble();
    look.vy = rb->velocity().y;
    if (tp->hitSomething()) look.landing = look.at + double(tp->timeToHit());
    // On the road when the path meets something right below.
    look.grounded = tp->hitSomething() && Distance(tp->hitInfo().point, runner->transform().position()) < 1.2f;
    const Seen s = Look(look);
    const double toLand = s.landing - now;
    const double inPhase = now - phaseStart;
    switch (phase) {
        case Phase::Waiting:
            if (!s.grounded && s.vy < 0) {
                Enter(Phase::Aiming);  // still hopping: aim at the next landing
                break;
            }
            if (!s.grounded) phaseStart = now;
            if (inPhase >= kSettleTime) {
                Press(out, now);
                Enter(Phase::Starting, pressedAt);
                swipeFrom = touchAt.x;
            }
            break;
        case Phase::Starting:
            // A push from the road: drag sideways (far enough to start a
            // run), let the key sink, then let go.
            if (touchAt.x < swipeFrom + kStartSwipe) {
                touchAt.x = swipeFrom + kStartSwipe * std::min(1.0f, float(inPhase) / kSwipeTime);
                out.push_back({InputEvent::Type::PointerMove, touchAt});
            }
            if (inPhase >= kFirstHold + releaseError) {
                Release(out, phaseStart + kFirstHold + releaseError);
                Enter(Phase::Released);
            }
            break;
        case Phase::Aiming:
            if (s.at < phaseStart) break;  // nothing seen since the last take-off yet
            if (s.vy < 0 && toLand <= kPressLead + pressError) {
                Press(out, s.landing - kPressLead - pressError);
                Enter(Phase::Holding, pressedAt);
            } else if (s.grounded && std::fabs(s.vy) < 1.5f) {
                Enter(Phase::Waiting);  // the bounce died: start over from the road
            }
            break;
        case Phase::Holding: {
            // A press that came late holds on until its key has sunk: the
            // runner then lands in the pit and the release throws it.
            const double meant = std::min(std::max(s.landing - kReleaseLead - releaseError, phaseStart + kSinkTime),
                                          phaseStart + kLongestHold);
            if (now >= meant) {
                Release(out, meant);
                Enter(Phase::Released);
            }
            break;
        }
        case Phase::Released:
            // Wait for the take-off (or give up on it) before aiming again.
            if (s.vy > 1 || inPhase > kTakeOffWait) Enter(Phase::Aiming);
            break;
    }
}

void AutoplayBot::Enter(Phase next, double at) {
    phase = next;
    phaseStart = at >= 0 ? at : Time::timeAsDouble();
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
