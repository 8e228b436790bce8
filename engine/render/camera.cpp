/*
 * Keeps a list of living cameras and turns camera settings into view and projection matrices.
 * Constructors and destructors maintain the list; main() and allCameras() filter it when asked, so
 * enabling or disabling a camera needs no bookkeeping. The point conversions are built on the same
 * two matrices, which are computed afresh on each call from the transform, the fields and the
 * screen size.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/application.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/render/render_system.h"

namespace zv {

namespace {

// Pointers in construction order, not owned. Being a local static, the list exists before the
// first camera adds itself.
std::vector<Camera*>& everyCamera() {
    static std::vector<Camera*> cams;
    return cams;
}

bool CanDraw(const Camera* c) {
    const GameObject& go = c->gameObject();
    return c->isActiveAndEnabled() && !go.isDestroyPending();
}

}  // namespace

// An empty result means success; on an error text, out is left as it was.
std::string FieldCodec<CameraClearFlags>::Read(const nlohmann::json& j, CameraClearFlags& out, LoadContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s == "skybox") return out = CameraClearFlags::Skybox, std::string{};
        if (s == "solidColor") return out = CameraClearFlags::SolidColor, std::string{};
        if (s == "depth") return out = CameraClearFlags::Depth, std::string{};
    } else if (j.is_number_integer()) {
        int v = j.get<int>();
        // Numbers follow the enum's values: 2 gives SolidColor, while 0 or 4 falls through to the
        // error.
        if (v >= 1 && v <= 3) return out = CameraClearFlags(v), std::string{};
    }
    return "expected \"skybox\", \"solidColor\" or \"depth\"";
}

void RegisterCameraType() {
    RegisterType<Camera>("Camera", [](TypeBuilder<Camera>& t) {
        t.Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("clearFlags", &Camera::clearFlags)
            .Field("backgroundColor", &Camera::backgroundColor)
            .Field("depth", &Camera::depth)
            .Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize);
    });
}

Camera::Camera() { everyCamera().push_back(this); }

Camera::~Camera() {
    auto& cams = everyCamera();
    cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
}

void Camera::Awake() {
    if (Engine* e = Engine::TryGet()) e->GetOrAddSystem<RenderSystem>();
}

// Among several tagged cameras the one constructed first wins; depth plays no part.
Camera* Camera::main() {
    for (Camera* c : everyCamera()) {
        if (CanDraw(c) && c->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : everyCamera()) {
        if (CanDraw(c)) out.push_back(c);
    }
    // Stable, so cameras of equal depth keep their construction order and do not swap between
    // calls.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

float Camera::aspect() const { return Screen::height() > 0 ? float(Screen::width()) / float(Screen::height()) : 1.0f; }

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    Vec3 eye = t.position();
    // Left-handed, so points in front of the camera get a positive view z, which the conversions
    // below hand out as distance.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix() const { return projectionMatrix(aspect()); }

Mat4 Camera::projectionMatrix(float a) const {
    // Keeps 0 < n < f whatever the fields hold, since the projections divide by f - n. Near 0 and
    // far 0 become 0.0001 and 0.0001001.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n * 1.001f);
    if (orthographic) {
        // Size 5 at aspect 0.5625 shows y from -5 to 5 and x from -2.8125 to 2.8125.
        float h = orthographicSize;
        return glm::orthoLH_NO(-h * a, h * a, -h, h, n, f);
    }
    float fov = std::clamp(fieldOfView, 0.1f, 179.0f);
    return glm::perspectiveLH_NO(fov * kDeg2Rad, a, n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec4 clip = projectionMatrix() * worldToCameraMatrix() * Vec4(world, 1);
    Vec3 view = Vec3(worldToCameraMatrix() * Vec4(world, 1));
    // Keeps the division finite for a point level with the camera. Behind the camera w stays
    // negative and x and y come out mirrored, so callers should check that z is positive.
    float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * float(Screen::width()), v.y * float(Screen::height()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    float x = Screen::width() > 0 ? screen.x / float(Screen::width()) * 2 - 1 : 0;
    float y = Screen::height() > 0 ? screen.y / float(Screen::height()) * 2 - 1 : 0;
    Mat4 view = worldToCameraMatrix();
    Mat4 proj = projectionMatrix();
    // The point at camera-space depth screen.z along the pixel's ray.
    Vec3 camPoint;
    if (orthographic) {
        // Without perspective, x and y do not change with depth, so any clip z would do here.
        Vec4 p = glm::inverse(proj) * Vec4(x, y, 0, 1);
        camPoint = {p.x / p.w, p.y / p.w, screen.z};
    } else {
        Vec4 p = glm::inverse(proj) * Vec4(x, y, 1, 1);
        Vec3 dir = Vec3(p) / p.w;
        // Stretches the ray to the far plane until its z equals screen.z: a far point at z 1000
        // with screen.z 10 is scaled by 0.01. A screen.z of 0 gives the camera's own position.
        camPoint = std::abs(dir.z) > 1e-8f ? dir * (screen.z / dir.z) : Vec3(0);
    }
    return Vec3(glm::inverse(view) * Vec4(camPoint, 1));
}

}  // namespace zv
