#include "levels/drag_hint.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/rect_transform.h"
#include "levels/player.h"

namespace zv {

void RegisterDragHintType() {
    RegisterType<DragHint>("DragHint", [](TypeBuilder<DragHint>& t) {
        t.Field("finger", &DragHint::finger)
            .Field("travel", &DragHint::travel)
            .Field("period", &DragHint::period)
            .Field("lean", &DragHint::lean);
    });
}

float DragHint::Progress(float seconds, float period) {
    if (period <= 0) return 1;
    const float t = std::fmod(std::max(0.0f, seconds), period) / period;
    const float slide = std::clamp(t / 0.6f, 0.0f, 1.0f);  // the last 40% is a pause at the end
    return slide * slide * (3 - 2 * slide);
}

void DragHint::Start() {
    if (auto* rt = finger ? finger->GetComponent<RectTransform>() : nullptr) fingerX = rt->anchoredPosition.x;
}

void DragHint::Update() {
    clock += Time::deltaTime();
    Show(Progress(clock, period));
}

// Only a character still waiting for the first press is leaned: once it is
// released the player steers it.
void DragHint::Show(float progress) {
    if (auto* rt = finger ? finger->GetComponent<RectTransform>() : nullptr) {
        rt->anchoredPosition.x = fingerX - travel * progress;
    }
    Player* player = Player::instance;
    if (!player || !player->rb || !player->rb->isKinematic()) return;
    if (!leaning) placed = player->transform().rotation();
    leaning = true;
    // About the view axis from where it was placed (an angle read back
    // from the rotation may come as another, equal set of three).
    const float turn = -lean * progress * kDeg2Rad;  // leaning right is a clockwise turn
    player->transform().SetRotation(placed * glm::angleAxis(turn, Vec3(0, 0, 1)));
}

void DragHint::OnDisable() {
    Player* player = Player::instance;
    if (!leaning || !player) return;
    leaning = false;
    player->transform().SetRotation(placed);
}

}  // namespace zv
