// Whole frames: straight to the window or offscreen without any display,
// the default sky, screenshots, a resized window, a run with no display.

#include "tests/render/drawing_fixture.h"

namespace zv::test {
namespace {

// Copies what the window shows at this moment, without drawing a frame. The size must be the
// window's own, since pixels read from outside it are undefined.
Picture WindowPicture(int w, int h) {
    Picture p;
    p.w = w;
    p.h = h;
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The frame has already been presented, so its picture is in the front buffer; the back
    // buffer's content is undefined after a swap.
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // The read buffer is lasting GL state, so it goes back to the back buffer for whatever reads
    // next.
    glReadBuffer(GL_BACK);
    p.px.resize(raw.size());
    const size_t row = size_t(w) * 4;
    // OpenGL returns the bottom row first and a Picture starts at the top, so the rows are turned
    // over: with a height of 960, picture row 0 comes from raw row 959.
    for (int y = 0; y < h; ++y) std::copy_n(&raw[size_t(h - 1 - y) * row], row, &p.px[size_t(y) * row]);
    return p;
}

// Counts the pixels where a channel differs by more than 1, which forgives rounding. Pictures of
// different sizes give one more than the area of the first, so the result can never be 0 for them,
// even if the first is empty.
int PixelsApart(const Picture& a, const Picture& b) {
    if (a.w != b.w || a.h != b.h) return a.w * a.h + 1;
    int n = 0;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            Rgb p = a.At(x, y), q = b.At(x, y);
            n += std::abs(p.r - q.r) > 1 || std::abs(p.g - q.g) > 1 || std::abs(p.b - q.b) > 1;
        }
    }
    return n;
}

// A frame with nothing but the camera's colour and the interface is drawn
// in the window itself; the window and a screenshot of it show the same
// picture as the multisampled way, which the second frame takes once.
TEST_F(Drawing, PlainFramesGoStraightToTheWindowAndLookTheSame) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false, 540, 960, 0));
    // Everything the scene would draw in the world is switched off, because a single visible
    // object is enough to make the frame take the multisampled way.
    for (const char* name : {"Sun", "Ground", "Marker", "Ball", "Pillar", "Label", "Sparks"}) {
        engine.Find(name)->SetActive(false);
    }
    Camera* cam = Camera::main();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.2f, 0.5f, 0.3f, 1);
    struct Panel : EngineSystem {  // the interface: a panel and a line of text
        int Priority() const override { return RenderSystem::kPriority + 50; }
        void Draw() override {
            // Returns before touching the request, so a shot asked for stays pending until a call
            // in which the interface can be drawn.
            if (!GuiFrame::IsOpen()) return;
            // Asked for while the frame is drawn, after it chose its way.
            if (!shot.empty()) Engine::Get().GetSystem<RenderSystem>()->RequestScreenshot(shot, 1);
            // Cleared at once, so one request gives one screenshot and not one for every later
            // frame.
            shot.clear();
            ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(40, 40), IM_COL32(255, 0, 255, 255));
            ImGui::GetBackgroundDrawList()->AddText(GuiFrame::Font(40, true), 40, ImVec2(100, 400),
                                                    IM_COL32(255, 255, 255, 255), "Loading...");
        }
        std::string shot;
    };
    // The engine takes ownership of the panel; the reference is kept so that the test can set the
    // shot's path later.
    auto& panel = static_cast<Panel&>(engine.AddSystem(std::make_unique<Panel>()));
    RenderSystem& rs = *engine.GetSystem<RenderSystem>();

    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(rs.stats().straightToWindow);
    Picture first = WindowPicture(540, 960);
    // 0.2, 0.5 and 0.3 of 255 are 51, 127.5 and 76.5, so a tolerance of 1 covers rounding either
    // way.
    ExpectNear(first.At(270, 700), {51, 128, 77}, 1, "camera colour in the window");
    ExpectNear(first.At(20, 20), {255, 0, 255}, 1, "panel in the window");
    EXPECT_GT(first.CountNear(100, 400, 340, 450, {255, 255, 255}, 60), 300) << "text in the window";

    engine.Frame(1 / 60.0f);
    EXPECT_FALSE(rs.stats().straightToWindow) << "the second frame prepares the multisampled way";
    Picture multisampled = Grab();
    EXPECT_EQ(PixelsApart(first, multisampled), 0);

    // A changed colour proves that the window was really drawn anew: a picture left from the first
    // two frames would still be green.
    cam->backgroundColor = Color(0.6f, 0.2f, 0.2f, 1);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(rs.stats().straightToWindow);
    Picture window = WindowPicture(540, 960);
    ExpectNear(window.At(270, 700), {153, 51, 51}, 1, "new camera colour in the window");
    EXPECT_EQ(PixelsApart(Grab(), window), 0) << "screenshot of a frame drawn in the window";

    // Only sets the path. The request itself is made from the panel's Draw in the next frame, when
    // that frame has already settled on drawing straight to the window.
    panel.shot = data.str() + "/plain.png";
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(rs.stats().straightToWindow);
    Picture saved = Picture::Load(data.str() + "/plain.png");
    ASSERT_GT(saved.w, 0);
    EXPECT_EQ(PixelsApart(saved, window), 0) << "screenshot asked for during the frame";
    // Serving the screenshot must not disturb what is on show, so the window is compared once
    // more.
    EXPECT_EQ(PixelsApart(WindowPicture(540, 960), window), 0) << "window after that screenshot";

    // Anything in the world to draw takes the multisampled way again.
    engine.Find("Marker")->SetActive(true);
    engine.Frame(1 / 60.0f);
    EXPECT_FALSE(rs.stats().straightToWindow);
    ExpectNear(Grab().AtScreen(cam->WorldToScreenPoint(engine.Find("Marker")->transform().position())),
               {0xe0, 0x30, 0x2a}, 2, "marker");
    cam->clearFlags = CameraClearFlags::Skybox;
    // With the marker hidden again, the sky is the only thing left that can keep the frame off the
    // direct way.
    engine.Find("Marker")->SetActive(false);
    engine.Frame(1 / 60.0f);
    EXPECT_FALSE(rs.stats().straightToWindow) << "a sky is drawn";
}

TEST_F(Drawing, DefaultSkyIsAGradientWithTheSunByDayAndStarsByNight) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    RenderSettings::SetSkybox(nullptr);  // back to the built-in sky
    // This is the material the sky is drawn with, not a copy, so the SetFloat calls below take
    // effect in the next frame.
    MaterialPtr sky = RenderSettings::skybox();
    ASSERT_EQ(sky->shader(), "Sky");
    // From behind the scene, look up towards the sun.
    Transform& cam = Camera::main()->transform();
    cam.SetPosition({0, 0.5f, -40});
    // A light's forward is the way its rays travel, so the sun lies the opposite way. The point
    // far along that line serves both as the camera's target and as the place to look for the
    // disc.
    Vec3 towardsSun = -engine.Find("Sun")->transform().forward() * 100.0f;
    cam.LookAt(cam.position() + towardsSun);
    engine.Frame(1 / 60.0f);
    Picture day = Grab();
    Rgb sun = day.AtScreen(Camera::main()->WorldToScreenPoint(cam.position() + towardsSun));
    // The three channels must average above 230, which is close to white.
    EXPECT_GT(sun.r + sun.g + sun.b, 3 * 230) << "the sun's disc";

    // _Blend runs from day at 0 to night at 1.
    sky->SetFloat("_Blend", 1);
    cam.SetEulerAngles({-60, 0, 0});  // up into the night sky
    engine.Frame(1 / 60.0f);
    Picture night = Grab();
    Rgb top = night.At(270, 480);
    EXPECT_LT(top.r + top.g + top.b, 3 * 60) << "dark";
    // The wide tolerance lets dim stars count as well as bright ones.
    int stars = night.CountNear(0, 0, night.w, night.h, {255, 255, 255}, 110);
    EXPECT_GT(stars, 10) << "stars";

    // By day, looking the same way: a blue gradient, lighter towards the horizon, no stars.
    sky->SetFloat("_Blend", 0);
    engine.Frame(1 / 60.0f);
    Picture up = Grab();
    // Picture rows count from the top, so row 5 is high in the sky and row 954 of 960 is nearer
    // the horizon.
    Rgb high = up.At(270, 5), low = up.At(270, 954);
    EXPECT_GT(high.b, high.r + 40) << "blue";
    EXPECT_GT(low.r + low.g + low.b, high.r + high.g + high.b) << "lighter lower down";
    EXPECT_LT(up.CountNear(0, 0, up.w, up.h, {255, 255, 255}, 20), 5);
    sky->SetFloat("_Blend", 0);
}

TEST_F(Drawing, OffscreenDrawsTheSamePictureWithoutADisplay) {
    // The variables are removed before Open because the video driver is chosen from them while the
    // display is being opened.
    unsetenv("DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(Open(true));
    CheckScene(Grab());
}

TEST_F(Drawing, WindowedRunWithoutDisplayFailsWithAClearReason) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // A driver forced through this variable would be tried whatever displays exist, so it has to
    // go along with the two display names.
    unsetenv("SDL_VIDEODRIVER");
    std::string error;
    DisplayOptions o;
    // Calls Display::Open directly, not the fixture's Open, to get at the message.
    EXPECT_FALSE(Display::Open(o, error));
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

TEST_F(Drawing, ScreenshotsAtScreenSizeAndLarger) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    // Capturing starts before the requests, so the lines that report the saved files are caught.
    ScopedLogCapture log;
    // Both requests are served by the one frame below. The second argument multiplies the size: a
    // factor of 2 turns 540 by 960 into 1080 by 1920.
    ScreenCapture::CaptureScreenshot("Zolvey_ScreenShot-540X960-0.png", 1);
    ScreenCapture::CaptureScreenshot("Zolvey_HIGH_ScreenShot-540X960-1.png", 2);
    engine.Frame(1 / 60.0f);
    for (auto [name, w, h] : {std::tuple{"Zolvey_ScreenShot-540X960-0.png", 540, 960},
                              std::tuple{"Zolvey_HIGH_ScreenShot-540X960-1.png", 1080, 1920}}) {
        std::string path = ScreenCapture::ResolvePath(name);
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_TRUE(log->ContainsSubstring("Screenshot saved: " + path));
        Picture p = Picture::Load(path);
        ASSERT_GT(p.w, 0) << path;
        EXPECT_EQ(p.w, w);
        EXPECT_EQ(p.h, h);
        ExpectNear(p.At(p.w / 2, 4), {0x4a, 0x90, 0xe2}, 2, name);
        // Viewport coordinates run from 0 to 1, so the same point fits both sizes. Their y grows
        // upwards while picture rows grow downwards: at a height of 1920, a y of 0.25 is row 1919
        // - 480 = 1439.
        Vec3 m = Camera::main()->WorldToViewportPoint(engine.Find("Marker")->transform().position());
        ExpectNear(p.At(int(m.x * float(p.w)), p.h - 1 - int(m.y * float(p.h))), {0xe0, 0x30, 0x2a}, 2, name);
    }
}

// A larger screenshot draws the interface again at its scale: positions,
// clip rectangles and text grow with it.
TEST_F(Drawing, ScreenshotsDrawTheInterfaceAtTheirScale) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    engine.AddSystem(std::make_unique<InterfacePanel>());
    ASSERT_TRUE(Open(false));
    ScreenCapture::CaptureScreenshot("gui-1.png", 1);
    ScreenCapture::CaptureScreenshot("gui-2.png", 2);
    engine.Frame(1 / 60.0f);
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const std::string path = ScreenCapture::ResolvePath("gui-" + std::to_string(scale) + ".png");
        Picture p = Picture::Load(path);
        ASSERT_GT(p.w, 0) << path;
        ASSERT_EQ(p.w, 540 * scale);
        // All positions are given for scale 1 and multiplied, so the same spots of the interface
        // are checked in both files.
        ExpectNear(p.At(402 * scale, 882 * scale), {255, 0, 255}, 1, "inside the clip rectangle");
        ExpectNear(p.At(438 * scale, 918 * scale), {255, 0, 255}, 1, "inside the clip rectangle");
        // The panel's magenta has no green at all, so any green here means that the panel was cut
        // off before this point.
        EXPECT_NE(p.At(397 * scale, 900 * scale).g, 0) << "left of the clip rectangle";
        EXPECT_NE(p.At(420 * scale, 923 * scale).g, 0) << "below the clip rectangle";
        const int text = p.CountNear(40 * scale, 880 * scale, 140 * scale, 930 * scale, {255, 255, 0}, 40);
        // Text that is drawn larger covers an area that grows with the square of the scale: at
        // least 150 pixels at 1 become 600 at 2. Text left at its first size would fall short.
        EXPECT_GT(text, 150 * scale * scale) << "interface text";
    }
}

// A display attached in place of the first gets the interface again: its
// draw and its font atlas are made anew in the new context.
TEST_F(Drawing, ASecondDisplayDrawsTheInterfaceToo) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    engine.AddSystem(std::make_unique<InterfacePanel>());
    ASSERT_TRUE(Open(false));
    // The first round uses the display opened by the fixture and the second replaces it, with the
    // same checks for both. The interface system is added once and must keep working across the
    // change.
    for (int display = 0; display < 2; ++display) {
        SCOPED_TRACE("display " + std::to_string(display + 1));
        if (display == 1) {
            std::string error;
            DisplayOptions o;
            auto second = Display::Open(o, error);
            ASSERT_TRUE(second) << error;
            // Ownership of the new display passes to the render system, so the local pointer is
            // empty from here on.
            ASSERT_TRUE(engine.GetSystem<RenderSystem>()->AttachDisplay(std::move(second), error)) << error;
        }
        engine.RunFrames(2);
        Picture p = Grab();
        ExpectNear(p.At(420, 900), {255, 0, 255}, 1, "panel");
        EXPECT_GT(p.CountNear(40, 880, 140, 930, {255, 255, 0}, 40), 150) << "interface text";
    }
}

TEST_F(Drawing, ResizedWindowDrawsAtItsNewSize) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    SDL_SetWindowSize(window, 400, 720);
    // The new size reaches the program through window events, which may take some frames to
    // arrive. The loop stops as soon as it is seen and gives up after five, leaving the checks
    // below to report the failure.
    for (int i = 0; i < 5 && Screen::width() != 400; ++i) engine.Frame(1 / 60.0f);
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 720);
    // The loop may end on the very frame that noticed the change, so one more is drawn wholly at
    // the new size before the picture is taken.
    engine.Frame(1 / 60.0f);
    Picture p = Grab();
    EXPECT_EQ(p.w, 400);
    EXPECT_EQ(p.h, 720);
    ExpectNear(p.At(200, 3), {0x4a, 0x90, 0xe2}, 2, "sky after the resize");
    // Worked out again after the resize, because the marker's place on screen depends on the new
    // width and height.
    Vec3 marker = Camera::main()->WorldToScreenPoint(engine.Find("Marker")->transform().position());
    ExpectNear(p.AtScreen(marker), {0xe0, 0x30, 0x2a}, 2, "marker after the resize");
}

}  // namespace
}  // namespace zv::test
