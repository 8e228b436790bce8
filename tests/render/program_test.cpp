// The zolvey program's drawing paths end to end: a headless run draws
// offscreen only when asked for a screenshot, a windowed run needs a
// display and says so when there is none.

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

namespace zv {
namespace {

// What one run of the program left behind. The -1 stands until a normal exit is seen, so a run
// that could not be started matches neither the 0 nor the 1 the tests ask for.
struct Result {
    int status = -1;
    std::string output;
};

// Runs the program through the shell and waits for it. env goes in front of the quoted binary, so
// it may be plain assignments or an "env -u NAME" command. args is pasted in as it is, so callers
// quote the paths inside it. Both output streams end up in one string.
Result RunZolvey(const std::string& env, const std::string& args) {
    std::string cmd = env + " '" + std::string(ZOLVEY_BINARY) + "' --assets '" + ZOLVEY_RENDER_TEST_DATA +
                      "' --list render " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof(buf), p)) r.output += buf;
    // The pipe has been read to its end by now, so the child cannot be stuck writing to it while
    // pclose waits.
    int status = pclose(p);
    // The exit code has a meaning only after a normal exit.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Width, height and the colour at the middle of the top row.
bool ReadPng(const std::string& path, int& w, int& h, int rgb[3]) {
    int n = 0;
    // The last argument forces four channels whatever the file holds, so the step of 4 below fits.
    // At width 360 the pixel read is number 180, at byte 720.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) return false;
    const unsigned char* top = px + (size_t(w) / 2) * 4;
    for (int i = 0; i < 3; ++i) rgb[i] = top[i];
    stbi_image_free(px);
    return true;
}

TEST(Program, HeadlessScreenshotDrawsOffscreenWithoutADisplay) {
    test::TempDir dir;
    std::string shot = dir.str() + "/headless.png";
    Result r =
        RunZolvey("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy",
                  "--headless --frames 20 --size 360x640 --data-dir '" + dir.str() + "' --screenshot '" + shot + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    int w = 0, h = 0, rgb[3];
    ASSERT_TRUE(ReadPng(shot, w, h, rgb)) << r.output;
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
    EXPECT_NEAR(rgb[0], 0x4a, 2);
    EXPECT_NEAR(rgb[1], 0x90, 2);
    EXPECT_NEAR(rgb[2], 0xe2, 2);
}

TEST(Program, WindowedRunSavesItsLastFrame) {
    test::Xvfb xvfb;
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    test::TempDir dir;
    std::string shot = dir.str() + "/window.png";
    Result r =
        RunZolvey("SDL_AUDIODRIVER=dummy", "--frames 10 --data-dir '" + dir.str() + "' --screenshot '" + shot + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    int w = 0, h = 0, rgb[3];
    ASSERT_TRUE(ReadPng(shot, w, h, rgb)) << r.output;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    EXPECT_NEAR(rgb[2], 0xe2, 2);
}

// A window is drawn through EGL; where EGL cannot start (here: no EGL
// driver to be found), through GLX.
TEST(Program, WindowedRunFallsBackToGlxWithoutEgl) {
    test::Xvfb xvfb;
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    test::TempDir dir;
    // Deducing std::pair turns the literals into const char*, so both entries have one type and
    // can stand in one list.
    for (auto [env, wants] :
         {std::pair{"", "SDL video driver x11 (EGL)"},
          std::pair{"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl.json", "SDL video driver x11 (GLX)"}}) {
        std::string shot = dir.str() + "/window.png";
        // Both rounds write to the same path; without this the second could pass on the first
        // one's picture.
        std::filesystem::remove(shot);
        Result r = RunZolvey(std::string("env SDL_AUDIODRIVER=dummy ") + env,
                             "--frames 3 --data-dir '" + dir.str() + "' --screenshot '" + shot + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(wants), std::string::npos) << r.output;
        int w = 0, h = 0, rgb[3];
        ASSERT_TRUE(ReadPng(shot, w, h, rgb)) << r.output;
        EXPECT_NEAR(rgb[2], 0xe2, 2) << env;
    }
}

// With no session bus, libdbus (through SDL's screen-saver and input
// method support) would start dbus-launch from PATH: a stray daemon per
// run. The program starts none.
TEST(Program, WindowedRunWithoutASessionBusStartsNoDbusLaunch) {
    test::Xvfb xvfb;
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    test::TempDir dir;
    const std::string marker = dir.str() + "/dbus-launch-ran";
    const std::string fake = dir.str() + "/dbus-launch";
    {
        std::FILE* f = std::fopen(fake.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "#!/bin/sh\necho ran >>'%s'\nexit 1\n", marker.c_str());
        std::fclose(f);
    }
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    Result r = RunZolvey(
        "env -u DBUS_SESSION_BUS_ADDRESS SDL_AUDIODRIVER=dummy PATH='" + dir.str() + ":" + std::getenv("PATH") + "'",
        "--frames 3 --data-dir '" + dir.str() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(std::filesystem::exists(marker)) << "dbus-launch was started";
}

// The window carries the game's own icon (_NET_WM_ICON), found in the
// source tree beside the content here, as it is beside the installed one.
TEST(Program, WindowHasTheGamesIcon) {
    test::Xvfb xvfb;
    ASSERT_TRUE(xvfb.ok()) << xvfb.problem();
    test::TempDir dir;
    const std::string props = dir.str() + "/props.txt";
    // While the program runs, the icon property of its window (found by name;
    // the icon comes just after the window, so look until it is there).
    std::string cmd =
        "env SDL_AUDIODRIVER=dummy '" + std::string(ZOLVEY_BINARY) + "' --frames 3600 --data-dir '" + dir.str() +
        "' >/dev/null 2>&1 & pid=$!; for i in $(seq 400); do "
        "id=$(xwininfo -root -tree 2>/dev/null | awk '/\"Zolvey\"/ {print $1; exit}'); "
        "[ -n \"$id\" ] && xprop -id \"$id\" _NET_WM_ICON >'" +
        props + "' 2>&1 && grep -q 'Icon (' '" + props + "' && break; sleep 0.05; done; kill $pid; wait $pid; true";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(props);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("Icon (48 x 48)"), std::string::npos) << text;
}

// SDL_VIDEODRIVER is unset too, since a driver named there could let SDL start without a display.
TEST(Program, WindowedRunWithoutDisplayExitsWithAReason) {
    test::TempDir dir;
    Result r = RunZolvey("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy",
                         "--frames 5 --data-dir '" + dir.str() + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("no display found"), std::string::npos) << r.output;
}

TEST(Program, HeadlessScreenshotThatCannotBeWrittenFails) {
    test::TempDir dir;
    // A plain file in the place of a parent folder stops the write even for root, which a folder
    // without write permission would not.
    dir.Write("blocker", "a file where a folder should be");
    Result r =
        RunZolvey("env -u DISPLAY SDL_AUDIODRIVER=dummy", "--headless --frames 2 --data-dir '" + dir.str() +
                                                              "' --screenshot '" + dir.str() + "/blocker/x.png'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("not saved"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace zv
