#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/debug_draw.h"
#include "engine/base/time.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/trajectory_predictor.h"
#include "physics_test_util.h"

namespace zv {
namespace {

using test::MakeBox;
using test::MakeSphere;
using test::Steps;

TEST(TrajectoryPredictorTest, PointsAndFirstHitFollowTheParabola) {
    Engine engine;
    GameObject* runner = MakeSphere("Runner", {0, 10, 0}, 0.5f, 1);
    Rigidbody* rb = runner->GetComponent<Rigidbody>();
    rb->SetVelocity({4, 3, 0});
    auto* tp = runner->AddComponent<TrajectoryPredictor>();
    tp->stepSize = 0.1f;
    tp->iterationLimit = 100;
    GameObject* ground = MakeBox("Ground", {0, -0.5f, 0}, {100, 1, 4});
    ground->tag = "RoadBlock";

    tp->Predict(rb);
    // By hand: y = 10 + 3t - 4.905 t^2 meets y = 0 at t = (3 + sqrt(9 + 196.2)) / 9.81.
    const float g = 9.81f;
    const float tHit = (3 + std::sqrt(9 + 4 * 0.5f * g * 10)) / g;
    const auto& pts = tp->predictionPoints();
    ASSERT_TRUE(tp->hitSomething());
    ASSERT_NE(tp->hitCollider(), nullptr);
    EXPECT_EQ(tp->hitCollider()->gameObject().tag, "RoadBlock");
    const int whole = int(tHit / 0.1f);
    ASSERT_EQ(pts.size(), size_t(whole) + 2);  // start, every 0.1 s in the air, then the hit
    for (int i = 0; i <= whole; ++i) {
        const float t = 0.1f * float(i);
        EXPECT_NEAR(pts[size_t(i)].x, 4 * t, 1e-4f);
        EXPECT_NEAR(pts[size_t(i)].y, 10 + 3 * t - 0.5f * g * t * t, 1e-4f);
        EXPECT_EQ(pts[size_t(i)].z, 0);
    }
    EXPECT_NEAR(pts.back().y, 0, 1e-3f);
    // The chord between two points 0.1 s apart lands within a few cm of the curve's own landing.
    EXPECT_NEAR(pts.back().x, 4 * tHit, 0.05f);
    EXPECT_NEAR(tp->hitInfo().normal.y, 1, 1e-4f);
    EXPECT_NEAR(tp->hitInfo().point.x, pts.back().x, 1e-4f);
}

TEST(TrajectoryPredictorTest, SettingsDecideWhatThePathCanMeet) {
    Engine engine;
    GameObject* runner = MakeSphere("Runner", {0, 1, 0}, 0.5f, 1);
    Rigidbody* rb = runner->GetComponent<Rigidbody>();
    rb->SetVelocity({10, 0, 0});
    auto* tp = runner->AddComponent<TrajectoryPredictor>();
    tp->stepSize = 0.05f;
    tp->iterationLimit = 40;  // two seconds: falls 19.6
    GameObject* wall = MakeBox("Wall", {5, 0, 0}, {1, 4, 4});
    wall->GetComponent<Collider>()->SetLayer(2);
    GameObject* gate = MakeBox("Gate", {3, 0, 0}, {0.2f, 4, 4});
    gate->GetComponent<Collider>()->SetIsTrigger(true);

    // Points fall every 0.5 in x: one lands exactly on the wall's face at 4.5.
    tp->Predict(rb);  // the runner's own sphere is never met; the trigger is skipped
    ASSERT_TRUE(tp->hitSomething());
    EXPECT_EQ(tp->hitCollider()->name(), "Wall");
    EXPECT_NEAR(tp->predictionPoints().back().x, 4.5f, 1e-3f);

    tp->hitTriggers = true;
    tp->Predict(rb);
    EXPECT_EQ(tp->hitCollider()->name(), "Gate");

    tp->hitTriggers = false;
    tp->collisionMask = ~(1 << 2);
    tp->Predict(rb);
    EXPECT_FALSE(tp->hitSomething());
    EXPECT_EQ(tp->hitCollider(), nullptr);
    EXPECT_EQ(tp->predictionPoints().size(), 41u);

    tp->collisionMask = Physics::kAllLayers;
    tp->testCollisions = false;
    tp->Predict(rb);
    EXPECT_FALSE(tp->hitSomething());
    EXPECT_NEAR(tp->predictionPoints().back().y, 1 - 0.5f * 9.81f * 4, 1e-3f);

    // A body without gravity flies straight.
    rb->SetUseGravity(false);
    tp->Predict(rb);
    EXPECT_NEAR(tp->predictionPoints().back().y, 1, 1e-5f);
}

TEST(TrajectoryPredictorTest, DragMatchesTheSimulatedBody) {
    Engine engine;
    GameObject* ball = MakeSphere("Ball", {0, 50, 0}, 0.5f, 1);
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    rb->SetDrag(0.8f);
    rb->SetVelocity({6, 8, 0});
    auto* tp = ball->AddComponent<TrajectoryPredictor>();
    tp->stepSize = 0.02f;
    tp->iterationLimit = 100;
    tp->testCollisions = false;
    tp->Predict(rb);
    Steps(engine, 100);
    // Bullet steps the same flight in 0.02 s steps and so falls a little
    // faster than the exact curve (by about g t dt / 2 = 0.2 after 2 s).
    const Vec3 predicted = tp->predictionPoints().back();
    const Vec3 flown = ball->transform().position();
    EXPECT_NEAR(flown.x, predicted.x, 0.05f);
    EXPECT_NEAR(flown.y, predicted.y, 0.3f);
    // Drag: horizontal speed decays as exp(-0.8 t).
    EXPECT_NEAR(rb->velocity().x, 6 * std::exp(-0.8f * 2), 0.02f);
    EXPECT_NEAR(predicted.x, 6 * (1 - std::exp(-0.8f * 2)) / 0.8f, 1e-3f);
}

// Keeps the debug lines drawn, as the drawing system's store would.
class DrawnLines : public DebugDrawTarget {
public:
    struct Line {
        std::vector<Vec3> points;
        Color color;
        float duration, width;
        const void* owner;
    };
    DrawnLines() { DebugDraw::SetTarget(this); }
    ~DrawnLines() override { DebugDraw::SetTarget(nullptr); }
    void AddPolyline(const std::vector<Vec3>& points, const Color& color, float duration, float width,
                     const void* owner) override {
        RemoveLines(owner);
        lines.push_back({points, color, duration, width, owner});
    }
    void RemoveLines(const void* owner) override {
        std::erase_if(lines, [owner](const Line& l) { return l.owner == owner; });
    }
    std::vector<Line> lines;
};

TEST(TrajectoryPredictorTest, DrawsItsPathForTheSetDurationWhileOn) {
    Engine engine;
    DrawnLines drawn;
    GameObject* ball = MakeSphere("Ball", {0, 5, 0}, 0.5f, 1);
    auto* tp = ball->AddComponent<TrajectoryPredictor>();
    tp->testCollisions = false;
    tp->iterationLimit = 10;
    tp->debugLineDuration = 0.5f;
    tp->lineColor = {0, 1, 0, 1};
    tp->lineWidth = 0.2f;
    engine.Frame(1 / 60.0f);
    tp->Predict(ball->GetComponent<Rigidbody>());
    ASSERT_EQ(drawn.lines.size(), 1u);
    const DrawnLines::Line& line = drawn.lines[0];
    EXPECT_EQ(line.points, tp->predictionPoints());
    EXPECT_EQ(line.owner, tp);
    EXPECT_FLOAT_EQ(line.duration, 0.5f);
    EXPECT_FLOAT_EQ(line.width, 0.2f);
    EXPECT_EQ(line.color, Color(0, 1, 0, 1));

    tp->debugLineDuration = -1;  // from a scene file: drawn for this frame only
    tp->Predict(ball->GetComponent<Rigidbody>());
    ASSERT_EQ(drawn.lines.size(), 1u);
    EXPECT_FLOAT_EQ(drawn.lines[0].duration, 0);

    tp->drawDebugLine = false;
    tp->Predict(ball->GetComponent<Rigidbody>());
    EXPECT_TRUE(drawn.lines.empty());
    tp->drawDebugLine = true;
    tp->Predict(ball->GetComponent<Rigidbody>());
    tp->SetEnabled(false);
    EXPECT_TRUE(drawn.lines.empty()) << "a switched-off predictor shows no path";
    tp->SetEnabled(true);
    tp->Predict(ball->GetComponent<Rigidbody>());
    Destroy(ball);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(drawn.lines.empty()) << "nor does a removed one";
}

}  // namespace
}  // namespace zv
