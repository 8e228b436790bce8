/*
 * Each frame the free band of the screen is measured once, the camera is eased towards a position
 * that fits runner and landing into that band, and the result is then corrected if the runner
 * still sticks out. Both steps use the same band, so they agree on where the edges are. The
 * rotation is only read, never changed. Start skips the easing and jumps straight to the target.
 */
#include "road/road_camera_framing.h"

#include <algorithm>
#include <cmath>

#include "engine/base/application.h"
#include "engine/base/time.h"
#include "engine/core/registry.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/trajectory_predictor.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_overlay.h"
#include "road/zolvey_player.h"

namespace zv {

void RegisterRoadCameraFramingType() {
    RegisterType<RoadCameraFraming>("RoadCameraFraming", [](TypeBuilder<RoadCameraFraming>& t) {
        t.Field("player", &RoadCameraFraming::player)
            .Field("margin", &RoadCameraFraming::margin)
            .Field("lookAhead", &RoadCameraFraming::lookAhead)
            .Field("minDistance", &RoadCameraFraming::minDistance)
            .Field("smoothTime", &RoadCameraFraming::smoothTime)
            .Field("keepBelow", &RoadCameraFraming::keepBelow);
    });
}

namespace {
constexpr float kDegrees = kPi / 180.0f;
// The two insets together stay within this share, so at least 0.4 of the height is left and the
// division by the free part is well defined.
constexpr float kMostOfTheScreen = 0.6f;  // a misplaced element never squeezes the view to nothing
}  // namespace

Vec3 RoadCameraFraming::Target() const { return TargetIn(Band()); }

RoadCameraFraming::FreeBand RoadCameraFraming::Band() const {
    FreeBand band;
    band.top = TopInset();
    // The top is measured first because the bottom may only take what it leaves.
    band.bottom = BottomInset(band.top);
    return band;
}

Vec3 RoadCameraFraming::TargetIn(const FreeBand& band) const {
    const Vec3 p = player->transform().position();
    Vec3 landing = p;
    // Without a predicted hit the box shrinks to the runner plus its margins.
    if (auto* tp = player->GetComponent<TrajectoryPredictor>(); tp && tp->hitSomething()) landing = tp->hitInfo().point;
    const Vec3 lo = glm::min(p, landing) - Vec3(margin, margin, 0);
    const Vec3 hi = glm::max(p, landing) + Vec3(margin + lookAhead, margin, 0);
    const Vec3 centre = (lo + hi) * 0.5f;
    float fov = 60;
    if (auto* cam = GetComponent<Camera>()) fov = cam->fieldOfView;
    const float tanV = std::tan(fov * 0.5f * kDegrees);
    const float aspect = Screen::height() > 0 ? float(Screen::width()) / float(Screen::height()) : 1.0f;
    // The box fits the free part of the view's height, and sits in its middle.
    const float free = 1 - band.top - band.bottom;
    // The largest of three distances wins. With a 60 degree view tanV is about 0.577; a box 30
    // high and a top inset of 0.2 need 15 / (0.577 * 0.8), about 32.5, which beats a minDistance
    // of 22.
    const float distance =
        std::max({minDistance, (hi.y - lo.y) * 0.5f / (tanV * free), (hi.x - lo.x) * 0.5f / (tanV * aspect)});
    // Raising the camera lowers the box on screen. In the same example the shift is 32.5 * 0.577 *
    // 0.2, about 3.75 units, a tenth of the 37.5 visible, which is where the middle of the free
    // band lies.
    return centre + Vec3(0, distance * tanV * (band.top - band.bottom), 0) - transform().forward() * distance;
}

float RoadCameraFraming::TopInset() const {
    if (!keepBelow || !keepBelow->gameObject().activeInHierarchy() || Screen::height() <= 0) return 0;
    if (keepBelow->screenRect().height <= 0) return 0;  // not laid out yet
    // Screen y grows upwards: a lower edge at 800 of 1000 pixels gives an inset of 0.2.
    const float inset = 1 - keepBelow->screenRect().yMin() / float(Screen::height());
    return std::isfinite(inset) ? std::clamp(inset, 0.0f, kMostOfTheScreen) : 0;
}

float RoadCameraFraming::BottomInset(float top) const {
    if (Screen::height() <= 0) return 0;
    const float inset = ScreenOverlays::BottomCover() / float(Screen::height());
    return std::isfinite(inset) ? std::clamp(inset, 0.0f, kMostOfTheScreen - top) : 0;
}

void RoadCameraFraming::Start() {
    if (player) transform().SetPosition(Target());
}

void RoadCameraFraming::LateUpdate() {
    if (!player) return;
    const float dt = Time::deltaTime();
    // The exponential makes the easing independent of frame rate: after smoothTime seconds about
    // 63% of the gap is closed, however many frames that took. Zero or less follows at once.
    const float follow = smoothTime > 0 ? 1.0f - std::exp(-dt / smoothTime) : 1.0f;
    const Vec3 at = transform().position();
    const FreeBand band = Band();
    transform().SetPosition(at + (TargetIn(band) - at) * follow);
    // This has to come after the move, since it projects the runner through the camera's new
    // position.
    KeepRunnerInView(band);
}

// A fast take-off outruns the easing: the runner itself never leaves the
// free part of the screen, the camera is moved just enough to hold it there.
void RoadCameraFraming::KeepRunnerInView(const FreeBand& band) {
    const Camera* cam = GetComponent<Camera>();
    if (!cam || Screen::height() <= 0) return;
    const float height = float(Screen::height());
    const auto* ball = player->GetComponent<SphereCollider>();
    const float radius = ball ? ball->radius() : 0.5f;
    const Vec3 centre = player->transform().position();
    const Vec3 high = cam->WorldToScreenPoint(centre + Vec3(0, radius, 0));
    const Vec3 low = cam->WorldToScreenPoint(centre - Vec3(0, radius, 0));
    // A z above 0 means the point is in front of the camera. If the runner crosses both edges at
    // once, the top one is served.
    if (high.z > 0 && high.y > height * (1 - band.top)) {
        Hold(*cam, high, height * (1 - band.top));
    } else if (low.z > 0 && low.y < height * band.bottom) {
        Hold(*cam, low, height * band.bottom);
    }
}

// Moves the camera across its view so the screen point comes to screen height y.
void RoadCameraFraming::Hold(const Camera& cam, const Vec3& point, float y) {
    // Both points lie at the same depth, so their difference is the sideways move that puts the
    // point at y without changing its distance from the camera.
    const Vec3 shift = cam.ScreenToWorldPoint(point) - cam.ScreenToWorldPoint(Vec3(point.x, y, point.z));
    if (std::isfinite(shift.x) && std::isfinite(shift.y) && std::isfinite(shift.z))
        transform().SetPosition(transform().position() + shift);
}

}  // namespace zv
