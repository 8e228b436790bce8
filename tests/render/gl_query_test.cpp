// A steady frame asks the driver nothing: no state query, error check or
// read-back, each of which stalls a browser's frame until the GPU process
// has drawn everything before it. The test program counts those calls
// (tests/support/gl_query_count.h).

#include "tests/render/drawing_fixture.h"
#include "tests/support/gl_query_count.h"

namespace zv::test {
namespace {

TEST_F(Drawing, SteadyFramesAskTheDriverNothing) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    engine.AddSystem(std::make_unique<InterfacePanel>());
    ASSERT_TRUE(Open(false));
    testing::ResetGlQueries();
    engine.RunFrames(30);
    EXPECT_EQ(testing::GlQueryCount(), 0) << testing::GlQueryReport();

    // What the interface's draw leaves (its clip rectangle, blending) does
    // not reach the next frame's scene: a change anywhere shows.
    engine.Find("Marker")->GetComponent<MeshRenderer>()->material()->SetColor({0, 1, 0, 1});
    engine.Frame(1 / 60.0f);
    Picture p = Grab();
    Vec3 marker = Camera::main()->WorldToScreenPoint(engine.Find("Marker")->transform().position());
    ExpectNear(p.AtScreen(marker), {0, 255, 0}, 2, "recoloured marker");
    ExpectNear(p.At(420, 900), {255, 0, 255}, 1, "panel inside its clip rectangle");
    EXPECT_NE(p.At(395, 900).g, 0) << "panel clipped";
    EXPECT_GT(p.CountNear(40, 880, 140, 930, {255, 255, 0}, 40), 150) << "interface text";
}

}  // namespace
}  // namespace zv::test
