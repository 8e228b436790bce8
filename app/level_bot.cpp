#include "app/level_bot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace zv {

namespace {
constexpr float kDegreesPerPixel = 0.6f;  // the feel of the drag, as a player learns it
constexpr float kMaxDragPerFrame = 45;    // pixels
constexpr float kLean = 30;               // degrees towards the finish: hops of about five units
constexpr float kLowLean = 70;            // under a roof: flat hops
constexpr float kSteepLean = 18;          // up a flight of steps: high hops
constexpr float kFinishLean = 25;         // onto the finish line: a long, high launch
constexpr float kEdge = 60;               // pixels from the screen's side: lift and grip again

float SignedDegrees(float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
    return deg;
}

GameObject* FindByPrefix(const std::string& prefix, const Vec3& at, float ahead) {
    for (auto& go : Engine::Get().Objects()) {
        if (!go->activeInHierarchy() || go->name.rfind(prefix, 0) != 0) continue;
        const float dx = go->transform().position().x - at.x;
        if (dx > -ahead && dx < ahead) return go.get();
    }
    return nullptr;
}

// A button on screen whose label reads text.
Button* VisibleButton(const std::string& text) {
    Button* found = nullptr;
    Engine::Get().ComponentsOfType<Button>().ForEach([&](Button* b) {
        if (found || !b->interactable) return;
        Transform& t = b->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            auto* label = t.GetChild(i)->gameObject().GetComponent<Text>();
            if (label && label->text == text) found = b;
        }
    });
    return found;
}
}  // namespace

// A stream apart from the game's, which the same seed starts.
LevelBot::LevelBot(uint64_t seed) : rng(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

float LevelBot::Jitter(float spread) { return rng.Range(-spread, spread); }

void LevelBot::Press(std::vector<InputEvent>& out, const Vec2& at) {
    fingerAt = at;
    out.push_back({InputEvent::Type::PointerDown, fingerAt});
    down = true;
    report.presses++;
}

void LevelBot::Release(std::vector<InputEvent>& out) {
    if (down) out.push_back({InputEvent::Type::PointerUp, fingerAt});
    down = false;
}

bool LevelBot::HandlePanels(std::vector<InputEvent>& out) {
    if (tapping) {
        Release(out);
        tapping = false;
        return true;
    }
    Button* next = VisibleButton("NEXT");
    if (!next) {
        sawComplete = false;
        return false;
    }
    Release(out);
    if (!sawComplete) {
        sawComplete = true;
        report.levelsCompleted++;
        // The coin total on the HUD, as the player reads it off the screen.
        static const std::string coinsPath = "HUD/Header/Coins";
        if (GameObject* label = Engine::Get().Find(coinsPath)) {
            if (auto* t = label->GetComponent<Text>()) {
                // Written into a buffer of its own: reading the screen allocates nothing.
                char line[160];
                const auto end =
                    fmt::format_to_n(line, sizeof line, "Level autoplay: level complete, coins shown {}", t->text);
                Debug::Log(std::string_view(line, std::min(end.size, sizeof line)));
            }
        }
        waitFrames = 70 + int(Jitter(25) + 25);  // reads the panel for a second or two
    }
    if (--waitFrames <= 0) {
        auto* rt = next->GetComponent<RectTransform>();
        if (rt) {
            const Vec2 c = rt->screenRect().center();
            Press(out, c + Vec2(Jitter(20), Jitter(12)));
            tapping = true;
        }
        waitFrames = 120;  // and again, if the first tap went astray
    }
    return true;
}

// What the ground ahead asks for, as a player reads it off the screen: the
// nearer of a rise (a step, a wall) and a roof decides between an upright
// and a flat lean.
float LevelBot::ChooseLean(const Vec3& at, float tilt) const {
    const float feet = at.y - std::fabs(std::cos(tilt * kDeg2Rad)) - 0.42f;
    float wallAt = 1e9f, roofAt = 1e9f;
    for (auto& go : Engine::Get().Objects()) {
        if (!go->activeInHierarchy()) continue;
        auto* box = go->GetComponent<Collider>();
        if (!box || box->isTrigger() || box->attachedRigidbody()) continue;
        const Bounds b = box->bounds();
        if (b.size().x < 2 && b.size().y < 2) continue;  // a cube: any hop takes it
        const float dx = b.min.x - at.x;
        if (b.min.y < feet + 0.5f && b.max.y - feet > 1.2f && dx > -1 && dx < 7) wallAt = std::min(wallAt, dx);
        if (b.min.y > at.y + 0.3f && b.min.y < feet + 5 && b.max.x > at.x - 1 && dx < 4) roofAt = std::min(roofAt, dx);
    }
    if (wallAt < 7 && wallAt <= roofAt) return kSteepLean;
    if (roofAt < 4) return kLowLean;
    if (GameObject* finish = FindByPrefix("FinishLine", at, 9)) {
        if (finish->transform().position().x > at.x - 2) return kFinishLean;
    }
    return kLean;
}

void LevelBot::Steer(std::vector<InputEvent>& out, GameObject& character) {
    const Vec3 at = character.transform().position();
    stillFrames = Distance(at, lastAt) < 0.01f ? stillFrames + 1 : 0;
    lastAt = at;
    if (--aimFrames <= 0) {
        aimNoise = Jitter(5);
        aimFrames = 15 + int(Jitter(10) + 10);
    }
    const float tilt = SignedDegrees(character.transform().eulerAngles().z);
    float target = -(ChooseLean(at, tilt) + aimNoise);  // leaning right is a negative turn
    // Lying still on something: swing an end down onto it.
    if (stillFrames > 30) target = (stillFrames / 40) % 2 ? 70.0f : -70.0f;
    const float error = SignedDegrees(target - character.transform().eulerAngles().z);
    if (std::fabs(error) < 2) return;  // close enough: the finger rests
    const float w = float(Screen::width());
    if (!down) {
        Press(out, Vec2(w * 0.5f + Jitter(30), Screen::height() * 0.35f + Jitter(40)));
        return;  // the first frame of a touch does not move
    }
    const float dx = std::clamp(error / kDegreesPerPixel * (0.6f + Jitter(0.15f)), -kMaxDragPerFrame, kMaxDragPerFrame);
    if (fingerAt.x + dx < kEdge || fingerAt.x + dx > w - kEdge) {
        Release(out);  // out of room: grip again in the middle next frame
        return;
    }
    fingerAt.x += dx;
    fingerAt.y += Jitter(2);
    out.push_back({InputEvent::Type::PointerMove, fingerAt});
}

void LevelBot::Poll(std::vector<InputEvent>& out) {
    Engine* engine = Engine::TryGet();
    GameObject* character = engine ? engine->Find("Player") : nullptr;
    Rigidbody* body = character ? character->GetComponent<Rigidbody>() : nullptr;
    if (HandlePanels(out)) return;
    if (!body) {
        Release(out);
        waitFrames = -1;
        return;
    }
    if (body->isKinematic()) {
        // A new level: look at it for a moment, then press to drop.
        if (waitFrames < 0) waitFrames = 40 + int(Jitter(20) + 20);
        if (--waitFrames == 0) {
            Press(out, Vec2(Screen::width() * 0.5f + Jitter(40), Screen::height() * 0.35f + Jitter(40)));
            tapping = true;
        }
        return;
    }
    waitFrames = -1;
    Steer(out, *character);
}

std::string LevelBot::Summary() const {
    return fmt::format("Level autoplay: levels completed {}, presses {}", report.levelsCompleted, report.presses);
}

}  // namespace zv
