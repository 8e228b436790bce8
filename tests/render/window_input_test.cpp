// The window's own events: ImGui's frame during the UI draw, SDL events as
// engine input and pause notices.

#include "tests/render/drawing_fixture.h"

namespace zv::test {
namespace {

// Each test opens the fixture's window, runs the engine one frame at a time and checks the outcome
// afterwards. The two font tests add a system whose Draw runs inside the frame and stores what it
// saw in plain fields, which are asserted on once Frame has returned. The last test either pushes
// events on SDL's queue and reads Input and Application after the next frame, or calls the input
// source's Translate directly and looks at the events it appended. The list here is shared by all
// PauseProbe objects, so it must be cleared before notices are counted.
std::vector<std::string> pauses;

class PauseProbe : public Component {
public:
    // Adds one entry per call, so a repeated notice shows up as an extra string.
    void OnApplicationPause(bool paused) override { pauses.push_back(paused ? "pause" : "resume"); }
};
void RegisterPauseProbeType() { RegisterType<PauseProbe>("PauseProbe"); }
const bool pauseProbeRegistered = test::RegisterBeforeTests({RegisterPauseProbeType});

TEST_F(Drawing, ImGuiFrameIsOpenDuringTheUiDrawWithFonts) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    EXPECT_FALSE(GuiFrame::IsOpen());
    // A system drawing after ours, as the UI does.
    struct Probe : EngineSystem {
        int Priority() const override { return RenderSystem::kPriority + 50; }
        void Draw() override {
            open = GuiFrame::IsOpen();
            // Leaving early keeps ok false and w at 0, so a closed frame fails the checks below
            // instead of calling ImGui outside a frame.
            if (!open) return;
            w = GuiFrame::DrawableWidth();
            ImFont* f = GuiFrame::Font(40, true);
            ok = f != nullptr;
            ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(40, 40), IM_COL32(255, 0, 255, 255));
            ImGui::GetForegroundDrawList()->AddText(f, 40, ImVec2(100, 400), IM_COL32(0, 0, 0, 255), "Record :120");
        }
        bool open = false, ok = false;
        int w = 0;
    };
    ASSERT_TRUE(Open(false));
    // The engine owns the probe from here on; the reference keeps its fields readable after the
    // frame.
    auto& probe = static_cast<Probe&>(engine.AddSystem(std::make_unique<Probe>()));
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(probe.open);
    EXPECT_TRUE(probe.ok);
    EXPECT_EQ(probe.w, 540);
    EXPECT_FALSE(GuiFrame::IsOpen());  // closed by the end of the frame
    EXPECT_NE(std::string(GuiFrame::FontFile()), "");
    Picture p = Grab();
    ExpectNear(p.At(20, 20), {255, 0, 255}, 1, "interface drawn over the scene");
    // The counted area starts at the text's own corner, (100, 400), and must hold over 300
    // near-black pixels out of roughly 240 x 50 = 12000.
    EXPECT_GT(p.CountNear(100, 400, 340, 450, {0, 0, 0}, 60), 300) << "text drawn";
}

// Text is drawn from a baked font at least its size and not much larger
// (scaled down far, glyphs lose strokes), and only the faces asked for are
// baked large. Sizes: what the scenes' labels, titles and readouts ask for
// on this screen.
TEST_F(Drawing, TextIsDrawnFromAFontNearItsOwnSize) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    struct Asked {
        float px;
        bool bold;
    };
    const std::vector<Asked> asked = {{21, false}, {27, false}, {30, false}, {16.5f, true}, {23, true}, {28, true},
                                      {34, true},  {55, true},  {64, true},  {75, true},    {84, true}, {96, true}};
    struct Probe : EngineSystem {
        int Priority() const override { return RenderSystem::kPriority + 50; }
        void Draw() override {
            if (!GuiFrame::IsOpen()) return;
            for (const Asked& a : *sizes) picked.push_back(GuiFrame::Font(a.px, a.bold)->FontSize);
            // Taking back() as the largest relies on the sizes being listed in rising order and on
            // the list not being empty.
            largestRegular = GuiFrame::FontSizes(false).back();
        }
        // Must be set before a frame is run, since Draw dereferences it.
        const std::vector<Asked>* sizes = nullptr;
        std::vector<float> picked;
        float largestRegular = 0;
    };
    ASSERT_TRUE(Open(false));
    auto& probe = static_cast<Probe&>(engine.AddSystem(std::make_unique<Probe>()));
    probe.sizes = &asked;
    engine.Frame(1 / 60.0f);
    // Stops here if the frame was closed and nothing was picked, because the loop indexes both
    // lists together.
    ASSERT_EQ(probe.picked.size(), asked.size());
    for (size_t i = 0; i < asked.size(); ++i) {
        EXPECT_GE(probe.picked[i], asked[i].px) << asked[i].px << (asked[i].bold ? " bold" : " regular");
        // For 21 px this accepts a font from 21 up to, but not including, 31.5.
        EXPECT_LT(probe.picked[i], asked[i].px * 1.5f) << asked[i].px << (asked[i].bold ? " bold" : " regular");
    }
    EXPECT_LE(probe.largestRegular, 40) << "the regular face is only asked for small";
}

TEST_F(Drawing, SdlEventsBecomeEngineInputAndPauseNotices) {
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    ASSERT_TRUE(Open(false));
    engine.CreateObject("Probe")->AddComponent<PauseProbe>();
    pauses.clear();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 160;  // from the top
    e.button.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&e);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // SDL counts y down from the top and Input counts it up from the bottom, so 160 in a window
    // 960 high becomes 800.
    EXPECT_EQ(Input::mousePosition(), Vec3(100, 960 - 160, 0));
    // SDL_PushEvent copies the event, so the struct can be changed and pushed again; the release
    // keeps the press's button, place and window.
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_g;
    SDL_PushEvent(&key);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::G));

    // The first finger is the primary pointer; a second one and SDL's mouse
    // copies of touches are left out.
    SdlInputSource* source = engine.GetSystem<InputSystem>()->GetSource<SdlInputSource>();
    ASSERT_TRUE(source);
    std::vector<InputEvent> got;
    // SDL gives finger positions as fractions of the window, with y down. Going straight to
    // Translate shows the raw events, without a frame consuming them.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event f{};
        f.type = type;
        f.tfinger.fingerId = id;
        f.tfinger.x = x;
        f.tfinger.y = y;
        source->Translate(f, got);
    };
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    source->Translate(copy, got);
    finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
    finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    // The second finger lifts first, which must not end the first one's press.
    finger(SDL_FINGERUP, 8, 0.2f, 0.2f);
    finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    // Seven events go in and only finger 7's down, move and up come out.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].type, InputEvent::Type::PointerDown);
    // 0.5 * 540 = 270 across, and (1 - 0.25) * 960 = 720 up from the bottom.
    EXPECT_EQ(got[0].position, Vec2(270, 720));
    EXPECT_EQ(got[1].type, InputEvent::Type::PointerMove);
    EXPECT_EQ(got[1].position, Vec2(270, 480));
    EXPECT_EQ(got[2].type, InputEvent::Type::PointerUp);

    // A mouse press is touch 0 too on a machine without a touch screen, and
    // a press of the pointer only where fingers make the touches.
    for (bool touchScreen : {false, true}) {
        // The lambda holds its own copy of the flag, so it outlives the pass; the last value,
        // true, still applies to the finger check after the loop.
        source->SetTouchScreenProbe([touchScreen] { return touchScreen; });
        SDL_Event m{};
        m.type = SDL_MOUSEBUTTONDOWN;
        m.button.button = SDL_BUTTON_LEFT;
        m.button.x = 100;
        m.button.y = 500;
        m.button.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&m);
        engine.Frame(1 / 60.0f);
        SDL_Event drag{};
        drag.type = SDL_MOUSEMOTION;
        drag.motion.x = 160;
        drag.motion.y = 500;
        drag.motion.windowID = m.button.windowID;
        SDL_PushEvent(&drag);
        // The drag gets a frame of its own after the press, so the touch is seen as Moved with a
        // delta of 160 - 100 = 60.
        engine.Frame(1 / 60.0f);
        EXPECT_TRUE(Input::GetMouseButton(0));
        EXPECT_EQ(Input::touchCount(), touchScreen ? 0 : 1) << "touch screen: " << touchScreen;
        if (!touchScreen) {
            EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
            EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(60, 0));
        }
        m.type = SDL_MOUSEBUTTONUP;
        m.button.x = 160;
        // Without this release the second pass would start with the button still held.
        SDL_PushEvent(&m);
        engine.Frame(1 / 60.0f);
    }
    got.clear();
    // Finger 7 has lifted, so a new id can become the primary pointer.
    finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].touch) << "a finger is always a touch";
    finger(SDL_FINGERUP, 9, 0.5f, 0.5f);

    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.windowID = SDL_GetWindowID(window);
    w.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&w);
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;  // still paused: one notice
    SDL_PushEvent(&w);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(Application::isPaused());
    w.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&w);
    w.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&w);
    engine.Frame(1 / 60.0f);
    // Four window events, two in each frame, give exactly two notices.
    EXPECT_EQ(pauses, (std::vector<std::string>{"pause", "resume"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(Application::quitRequestedFlag());
}

}  // namespace
}  // namespace zv::test
