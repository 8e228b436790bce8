#pragma once
// A camera draws the scene from its object's transform, looking along the
// object's +z with +y up. The main camera is the first enabled camera on an
// active object tagged "MainCamera".
//   {"type": "Camera", "fieldOfView": 60, "clearFlags": "skybox"}
// clearFlags: "skybox" (the scene's sky), "solidColor" (backgroundColor),
// "depth" (keep what earlier cameras drew). Cameras draw in order of depth.

#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/load_context.h"

namespace zv {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3 };

template <>
struct FieldCodec<CameraClearFlags> {
    static std::string Read(const nlohmann::json& j, CameraClearFlags& out, LoadContext&);
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units

    static Camera* main();
    // Every camera that can draw (enabled, active), in order of depth.
    static std::vector<Camera*> allCameras();

    // Width over height of the screen.
    float aspect() const;
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 projectionMatrix(float aspect) const;

    // Screen positions are pixels from the bottom-left, z the distance in
    // front of the camera in world units.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // Viewport positions run 0..1 across the screen.
    Vec3 WorldToViewportPoint(const Vec3& world) const;

    void Awake() override;
};

// Registers the type by name for scene files (engine/register_types.cpp calls it).
void RegisterCameraType();

}  // namespace zv
