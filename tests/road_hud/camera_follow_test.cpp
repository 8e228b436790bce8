// The two camera rigs: the offset to the runner taken at start, kept on
// all axes or in x and z only, set outright every frame.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "road/zolvey_camera_follow.h"
#include "road/zolvey_camera_follow_xz.h"
#include "road/zolvey_player.h"

namespace zv::test {
namespace {

// Each test gets a runner at (11, 1, 0) and adds its own camera through MakeCamera, which
// remembers it for CameraAt and ExpectRotationKept. No frame runs until a test asks for one, so a
// test can still change the scene before the rig starts.
class CameraFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        runner = engine.CreateObject("Runner")->AddComponent<ZolveyPlayer>();
        runner->transform().SetPosition(Vec3(11, 1, 0));
    }
    // Places the camera before the rig is added and runs no frame, so the rig has not taken its
    // offset yet. The tilt of 8 degrees gives ExpectRotationKept something to lose if a rig ever
    // turned the camera.
    template <class Rig>
    Rig* MakeCamera(const Vec3& at) {
        camera = engine.CreateObject("Main Camera");
        camera->transform().SetPosition(at);
        camera->transform().SetRotation(EulerDegrees(Vec3(8, 0, 0)));
        Rig* rig = camera->AddComponent<Rig>();
        rig->player = runner;
        return rig;
    }
    void Frame() { engine.Frame(1.0f / 60); }
    void MoveRunner(const Vec3& to) {
        runner->transform().SetPosition(to);
        Frame();
    }
    Vec3 CameraAt() const { return camera->transform().position(); }
    void ExpectRotationKept() const {
        Vec3 e = camera->transform().eulerAngles();
        EXPECT_NEAR(e.x, 8, 1e-3);
        EXPECT_NEAR(e.y, 0, 1e-3);
        EXPECT_NEAR(e.z, 0, 1e-3);
    }

    Engine engine;
    ZolveyPlayer* runner = nullptr;
    GameObject* camera = nullptr;
};

// The runner's path: along the road, up two levels, down again, sideways.
const Vec3 kPath[] = {{11, 1, 0}, {12.5f, 7, 0}, {40, 61, 0}, {90, 121.5f, 0}, {91, 3, 0}, {91, 3, -2.5f}};

TEST_F(CameraFollowTest, TheFullRigKeepsItsStartOffsetOnAllAxes) {
    auto* rig = MakeCamera<ZolveyCameraFollow>(Vec3(13, 6.02f, -24));
    // Moved before the first frame: the offset is taken at start, not at creation.
    camera->transform().SetPosition(Vec3(13, 6, -24));
    // The offset is runner minus camera: (11, 1, 0) - (13, 6, -24) = (-2, -5, 24). Taken at
    // creation, with the camera at 6.02, its y would be -5.02.
    Frame();
    EXPECT_EQ(rig->offset, Vec3(-2, -5, 24));
    for (const Vec3& p : kPath) {
        MoveRunner(p);
        EXPECT_EQ(CameraAt(), p - Vec3(-2, -5, 24)) << "runner at " << p.x << ", " << p.y << ", " << p.z;
    }
    ExpectRotationKept();
}

TEST_F(CameraFollowTest, TheXZRigFollowsAlongTheGroundAndKeepsItsHeight) {
    auto* rig = MakeCamera<ZolveyCameraFollowXZ>(Vec3(13, 6, -24));
    Frame();
    EXPECT_EQ(rig->offset, Vec3(-2, -5, 24));
    for (const Vec3& p : kPath) {
        MoveRunner(p);
        // Only x and z come from the runner: at (40, 61, 0) the camera is at (42, 6, -24), still
        // at its first height.
        EXPECT_EQ(CameraAt(), Vec3(p.x + 2, 6, p.z - 24)) << "runner at " << p.x << ", " << p.y << ", " << p.z;
    }
    // Its height is whatever it is now: raised by hand, it stays raised.
    camera->transform().SetPosition(Vec3(0, 30, 0));
    MoveRunner(Vec3(100, 200, 0));
    EXPECT_EQ(CameraAt(), Vec3(102, 30, -24));
    ExpectRotationKept();
}

TEST_F(CameraFollowTest, ACameraStartedOnTheRunnerSitsOnIt) {
    for (std::string rigName : {"full", "xz"}) {
        SCOPED_TRACE(rigName);
        // The first round leaves the runner at the end of the path; without this the second rig
        // would start with an offset that is not zero.
        runner->transform().SetPosition(Vec3(11, 1, 0));
        if (camera) engine.DestroyImmediate(camera);
        // Starts away from zero so that the check below passes only if the rig's own offset was
        // read.
        Vec3 offset{1};
        if (rigName == "full") {
            MakeCamera<ZolveyCameraFollow>(Vec3(11, 1, 0));
            Frame();
            offset = camera->GetComponent<ZolveyCameraFollow>()->offset;
        } else {
            MakeCamera<ZolveyCameraFollowXZ>(Vec3(11, 1, 0));
            Frame();
            offset = camera->GetComponent<ZolveyCameraFollowXZ>()->offset;
        }
        EXPECT_EQ(offset, Vec3(0));
        for (const Vec3& p : kPath) {
            MoveRunner(p);
            const Vec3 expected = rigName == "full" ? p : Vec3(p.x, 1, p.z);
            EXPECT_EQ(CameraAt(), expected);
        }
    }
}

TEST_F(CameraFollowTest, WithoutARunnerTheCameraStaysPut) {
    auto* rig = MakeCamera<ZolveyCameraFollowXZ>(Vec3(13, 6, -24));
    // Two ways to have no runner on one camera: this rig never gets one, and the full rig's is
    // destroyed before the first frame. Either rig moving the camera would fail the check.
    rig->player = nullptr;
    auto* full = camera->AddComponent<ZolveyCameraFollow>();
    full->player = runner;
    engine.DestroyImmediate(&runner->gameObject());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(CameraAt(), Vec3(13, 6, -24));
}

}  // namespace
}  // namespace zv::test
