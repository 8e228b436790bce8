#include "level_person.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/application.h"
#include "engine/base/time.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "levels/player.h"

namespace zv {

namespace {
constexpr float kDegreesPerPixel = 0.6f;  // the drag's feel, as a player learns it in a few tries
constexpr float kEdge = 60;               // pixels from the screen's side: lift and grip again
constexpr double kRetryAfter = 10;        // seconds without getting further: press R
constexpr float kLean = 30;               // degrees right of upright
constexpr float kSteepLean = 18;          // before a wall: hop high
constexpr float kFlatLean = 70;           // under a ceiling: hop low and long
constexpr float kAhead = 7;               // world units of the level a player reads ahead

float Signed(float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
    return deg;
}

Button* ButtonLabelled(const std::string& text) {
    for (Button* b : Engine::Get().FindObjectsOfType<Button>()) {
        if (!b->interactable || !b->gameObject().activeInHierarchy()) continue;
        Transform& t = b->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            auto* label = t.GetChild(i)->gameObject().GetComponent<Text>();
            if (label && label->text == text) return b;
        }
    }
    return nullptr;
}
}  // namespace

LevelPerson::LevelPerson(LevelHabit habit, uint64_t seed)
    : habit(habit), rng(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    reaction = 0.25f;
    fingerSpeed = Uniform(1200, 1800);
    trace = std::getenv("LEVEL_PEOPLE_TRACE") != nullptr;
}

float LevelPerson::Uniform(float lo, float hi) {
    rng ^= rng << 13;
    rng ^= rng >> 7;
    rng ^= rng << 17;
    return lo + (hi - lo) * float(rng >> 40) / float(1ull << 24);
}

int LevelPerson::Completed() const {
    return int(std::count_if(levels.begin(), levels.end(), [](const LevelPersonLevel& l) { return l.completed; }));
}

LevelPerson::Seen LevelPerson::Look() const {
    Seen s;
    s.at = now;
    s.complete = ButtonLabelled("NEXT") != nullptr;
    Player* player = Player::instance;
    if (!player) return s;
    s.character = true;
    s.position = player->transform().position();
    s.tilt = Signed(player->transform().eulerAngles().z);
    s.waiting = player->rb && player->rb->isKinematic();
    s.finished = player->isFinishLineTouch;
    // Walls and roofs in view: a rise ahead asks for an upright lean, a roof
    // overhead for a flat one.
    // Rises are measured from the ground under the character, not from
    // where it is in a hop: mid-hop a step ahead is still a step.
    const float feet = s.position.y - std::fabs(std::cos(s.tilt * kDeg2Rad)) - 0.42f;  // its lower end
    float ground = -1e9f;
    const std::vector<Collider*> boxes = Engine::Get().FindObjectsOfType<Collider>();
    for (Collider* box : boxes) {
        if (box->isTrigger() || !box->gameObject().activeInHierarchy() || box->attachedRigidbody()) continue;
        const Bounds b = box->bounds();
        if (b.min.x <= s.position.x && b.max.x >= s.position.x && b.max.y <= feet + 0.3f)
            ground = std::max(ground, b.max.y);
    }
    const float base = ground > -1e8f ? ground : feet;
    for (Collider* box : boxes) {
        if (box->isTrigger() || !box->gameObject().activeInHierarchy() || box->attachedRigidbody()) continue;
        const Bounds b = box->bounds();
        if (b.size().x < 2 && b.size().y < 2) continue;  // a cube: any hop takes it
        const float dx = b.min.x - s.position.x;
        const bool rises = b.min.y < base + 0.5f && b.max.y - base > 1.2f;
        if (rises && dx > -1.0f && dx < kAhead) s.wallAt = std::min(s.wallAt, dx);
        const bool roof = b.min.y > s.position.y + 0.3f && b.min.y < base + 5 && b.max.x > s.position.x - 1;
        if (roof && dx < 4) s.roofAt = std::min(s.roofAt, dx);
    }
    return s;
}

const LevelPerson::Seen& LevelPerson::Delayed() const {
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (it->at <= now - reaction) return *it;
    }
    return history.front();
}

void LevelPerson::Tap(std::vector<InputEvent>& out, const Vec2& at) {
    Lift(out);
    out.push_back({InputEvent::Type::PointerDown, at});
    finger = at;
    down = true;
    tapping = true;
}

void LevelPerson::Lift(std::vector<InputEvent>& out) {
    if (down) out.push_back({InputEvent::Type::PointerUp, finger});
    down = false;
}

void LevelPerson::MoveFinger(std::vector<InputEvent>& out, float wantedDx) {
    const float w = float(Screen::width());
    if (!down) {
        finger = Vec2(w * 0.5f + Uniform(-30, 30), Screen::height() * 0.35f + Uniform(-40, 40));
        out.push_back({InputEvent::Type::PointerDown, finger});
        down = true;
        return;  // a new touch moves from the next frame on
    }
    const float most = fingerSpeed * Time::deltaTime();
    const float dx = std::clamp(wantedDx, -most, most);
    if (finger.x + dx < kEdge || finger.x + dx > w - kEdge) {
        Lift(out);  // out of room: grip again in the middle
        return;
    }
    finger.x += dx;
    finger.y += Uniform(-1.5f, 1.5f);
    gesture -= dx;
    out.push_back({InputEvent::Type::PointerMove, finger});
}

void LevelPerson::NewLevel(const std::string& scene) {
    if (scene != sceneName) {
        levels.push_back({scene, 1, 0, false, false});
        levelStart = now;
    }
    sceneName = scene;
    history.clear();
    gesture = 0;
    dragged = false;
    waitUntil = -1;
    progressX = -1e9f;
    progressAt = now;
    sinceStillAt = -1;
}

float LevelPerson::WantedLean(const Seen& seen) const {
    float lean = kLean + leanNoise;
    // The nearer of a rise ahead and a roof ahead or overhead decides.
    if (seen.wallAt < kAhead && seen.wallAt <= seen.roofAt) lean = kSteepLean + leanNoise * 0.5f;
    if (seen.roofAt < 4 && seen.roofAt < seen.wallAt) lean = kFlatLean + leanNoise * 0.5f;
    // Sitting still on something: tip far over so that an end comes down.
    if (sinceStillAt >= 0 && now - sinceStillAt > 1.0 && std::fmod(now - sinceStillAt, 2.0) < 1.0) lean = 75;
    return -lean;  // leaning right is a clockwise (negative) turn
}

bool LevelPerson::Stuck(const Seen& seen) {
    if (seen.position.x > progressX + 1) {
        progressX = seen.position.x;
        progressAt = now;
    }
    return now - progressAt > kRetryAfter;
}

void LevelPerson::Play(std::vector<InputEvent>& out, const Seen& seen) {
    if (!seen.character) return;
    if (seen.waiting) {
        if (waitUntil < 0) waitUntil = now + Uniform(0.8f, 1.6f);
        if (now >= waitUntil && !down) MoveFinger(out, 0);  // the press that drops the character
        progressAt = now;
        return;
    }
    LevelPersonLevel& level = levels.back();
    if (seen.finished) {
        if (trace && !level.finishTouched) std::fprintf(stderr, "finish tilt %.0f\n", seen.tilt);
        level.finishTouched = true;
        Lift(out);
        return;
    }
    if (Stuck(seen)) {
        if (Button* retry = ButtonLabelled("R")) {
            if (auto* rt = retry->GetComponent<RectTransform>()) {
                Tap(out, rt->screenRect().center() + Vec2(Uniform(-10, 10), Uniform(-10, 10)));
                if (trace)
                    std::fprintf(stderr, "retry %s at x %.1f y %.1f tilt %.0f want %.0f\n", sceneName.c_str(),
                                 seen.position.x, seen.position.y, seen.tilt, WantedLean(seen));
                level.attempts++;
                progressAt = now;
                return;
            }
        }
    }
    const float still =
        glm::length(Vec2(seen.position) - Vec2(history.empty() ? seen.position : history.front().position));
    if (still < 0.05f) {
        if (sinceStillAt < 0) sinceStillAt = now;
    } else {
        sinceStillAt = -1;
    }
    if (trace && habit == LevelHabit::DragOnceHold && std::fmod(now, 0.5) < Time::deltaTime())
        std::fprintf(stderr, "t %.1f x %.1f y %.1f tilt %.0f\n", now, seen.position.x, seen.position.y, seen.tilt);
    if (habit == LevelHabit::DragOnceHold) {
        if (!dragged) {
            gesture = -Uniform(40, 110);
            dragged = true;
        }
        if (std::fabs(gesture) > 0.5f || !down) MoveFinger(out, gesture);
        return;
    }
    if (std::fabs(gesture) > 0.5f) {
        MoveFinger(out, gesture);
        return;
    }
    if (trace && std::fmod(now, 0.5) < Time::deltaTime())
        std::fprintf(stderr, "t %.1f x %.1f y %.1f tilt %.0f want %.0f wall %.1f roof %.1f\n", now, seen.position.x,
                     seen.position.y, seen.tilt, WantedLean(seen), seen.wallAt, seen.roofAt);
    if (now < nextLook) return;
    if (std::fmod(now, 2.0) < Time::deltaTime()) leanNoise = Uniform(-6, 6);
    const float error = Signed(WantedLean(seen) - seen.tilt);
    if (std::fabs(error) < 5) return;
    gesture = error / kDegreesPerPixel * Uniform(0.8f, 1.1f);
    // The result shows once the drag is done (its last move turns the
    // character in the frame after this look, and shows in the look after
    // that) and a reaction time later.
    nextLook = now + std::fabs(gesture) / fingerSpeed + 2 * Time::deltaTime() + reaction;
}

void LevelPerson::Poll(std::vector<InputEvent>& out) {
    now += Time::deltaTime();
    if (tapping) {
        Lift(out);
        tapping = false;
        return;
    }
    const std::string scene = SceneManager::GetActiveScene().name;
    if (scene != sceneName || Player::instance != lastPlayer) {
        lastPlayer = Player::instance;
        NewLevel(scene);  // a new level, or this one again after R
    }
    history.push_back(Look());
    while (history.size() > 2 && history.front().at < now - 1.0) history.erase(history.begin());
    const Seen& seen = Delayed();
    if (seen.complete) {
        LevelPersonLevel& level = levels.back();
        if (!level.completed) {
            level.completed = true;
            level.seconds = now - levelStart;
            GameObject* line = Engine::Get().Find("FinishLine");
            if (trace && Player::instance && line)
                std::fprintf(stderr, "rest beyond the finish line %.1f\n",
                             Player::instance->transform().position().x - line->transform().position().x);
            Lift(out);
            waitUntil = now + Uniform(1.0f, 2.0f);  // reads the panel
        }
        if (now >= waitUntil) {
            if (Button* next = ButtonLabelled("NEXT")) {
                if (auto* rt = next->GetComponent<RectTransform>()) {
                    Tap(out, rt->screenRect().center() + Vec2(Uniform(-20, 20), Uniform(-12, 12)));
                }
            }
            waitUntil = now + 2;  // and again, if that tap went astray
        }
        return;
    }
    Play(out, seen);
}

}  // namespace zv
