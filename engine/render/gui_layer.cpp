#include "engine/render/gui_layer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include "engine/base/background_launch.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/render/gl.h"
#include "engine/render/gui_frame.h"

namespace zv {

namespace {

// The sizes the interface's text asks for, in units of a canvas 1920 high
// (the scenes' reference): labels in the regular face stay small, titles and
// numbers are bold. They become pixels by the screen's scale, so a screen
// bakes only what it shows; the largest is capped, bigger text is scaled up.
const std::vector<float> kRegularUnits = {48, 64};
const std::vector<float> kBoldUnits = {36, 48, 64, 88, 120, 160, 216};
constexpr float kLargestPixels = 108;

// The canvas scale of a drawable (the scenes' canvases fit 1080x1920,
// halfway between its width and height).
float ScreenScale(int width, int height) {
    if (width <= 0 || height <= 0) return 0.5f;
    return std::sqrt(float(width) / 1080.0f * float(height) / 1920.0f);
}

std::vector<float> PixelSizes(const std::vector<float>& units, float scale) {
    std::vector<float> px;
    for (float u : units) {
        float size = std::min(kLargestPixels, std::max(8.0f, std::round(u * scale)));
        if (px.empty() || size > px.back()) px.push_back(size);
    }
    return px;
}

struct GuiState {
    bool frameOpen = false;
    int width = 0, height = 0;
    std::vector<ImFont*> regular, bold;
    std::vector<float> regularSizes, boldSizes;
    std::string regularFile, boldFile;
};
GuiState gui;

std::string FindFont(const char* file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> dirs = {fs::path(Paths::Asset("fonts")), "/usr/share/fonts/truetype/dejavu",
                                  "/usr/local/share/fonts", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu"};
    for (const fs::path& d : dirs) {
        if (fs::exists(d / file, ec)) return (d / file).string();
    }
    return {};
}

// The fonts at every size, baked once for the process and shared by every
// ImGui context it makes.
struct BakedFonts {
    ImFontAtlas atlas;
    std::vector<ImFont*> regular, bold;
    std::vector<float> regularSizes, boldSizes;
    std::string regularFile, boldFile;
    std::vector<char> regularData, boldData;
    // The atlas as the texture takes it, made on the worker; let go once uploaded.
    std::vector<unsigned char> upload;
};

std::vector<char> ReadFile(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Glyph coverage is all the atlas holds: two channels (white, coverage)
// sample as the RGBA the interface's shader expects, at half the memory.
std::vector<unsigned char> LuminanceAlpha(ImFontAtlas& atlas) {
    unsigned char* alpha = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsAlpha8(&alpha, &w, &h);
    std::vector<unsigned char> la(size_t(w) * size_t(h) * 2, 255);
    for (size_t i = 0; alpha && i < size_t(w) * size_t(h); ++i) la[i * 2 + 1] = alpha[i];
    return la;
}

// Gives the draw the atlas (made again from the atlas's pixels for a later
// context) and lets go of the converted copy.
void UploadAtlas(ImFontAtlas& atlas, std::vector<unsigned char>& la, GuiDraw& draw) {
    if (la.empty()) la = LuminanceAlpha(atlas);
    const GLuint texture = draw.SetAtlas(atlas.TexWidth, atlas.TexHeight, la.data());
    atlas.SetTexID(reinterpret_cast<ImTextureID>(intptr_t(texture)));
    std::vector<unsigned char>().swap(la);
}

// Reachable from here for the whole process (contexts come and go), so the
// leak check does not count it once the future holding it is gone at exit.
BakedFonts* bakedForProcess = nullptr;

BakedFonts* Bake(float scale) {
    auto* f = new BakedFonts();
    bakedForProcess = f;
    f->regularFile = FindFont("DejaVuSans.ttf");
    f->boldFile = FindFont("DejaVuSans-Bold.ttf");
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0};  // Latin-1, dashes, quotes, ellipsis
    // Small sizes are oversampled across for smooth placement; large ones
    // need none, and they fill most of the atlas.
    // Every size reads one copy of its file, which the atlas does not own.
    auto add = [&](std::vector<char>& data, float size) {
        ImFontConfig config;
        config.OversampleH = size <= 32 ? 2 : 1;
        config.OversampleV = 1;
        config.FontDataOwnedByAtlas = false;
        return f->atlas.AddFontFromMemoryTTF(data.data(), int(data.size()), size, &config, ranges);
    };
    // Only as high as the glyphs need: the driver keeps every row.
    f->atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    f->regularData = ReadFile(f->regularFile);
    f->boldData = ReadFile(f->boldFile);
    if (f->regularData.empty()) {
        f->regularFile.clear();
        f->atlas.AddFontDefault();
    } else {
        f->regularSizes = PixelSizes(kRegularUnits, scale);
        for (float size : f->regularSizes) f->regular.push_back(add(f->regularData, size));
        if (!f->boldData.empty()) {
            f->boldSizes = PixelSizes(kBoldUnits, scale);
            for (float size : f->boldSizes) f->bold.push_back(add(f->boldData, size));
        }
    }
    f->upload = LuminanceAlpha(f->atlas);
    return f;
}

std::mutex bakeLock;
std::shared_future<BakedFonts*> baking;  // guarded by bakeLock

// The first call's screen size picks the sizes for the process.
std::shared_future<BakedFonts*> StartBaking(int width, int height) {
    std::lock_guard<std::mutex> hold(bakeLock);
    // With no threads to bake on, the first frame that needs the fonts bakes them.
    if (!baking.valid()) baking = std::async(kBackgroundLaunch, Bake, ScreenScale(width, height)).share();
    return baking;
}

}  // namespace

bool GuiFrame::IsOpen() { return gui.frameOpen; }
int GuiFrame::DrawableWidth() { return gui.width; }
int GuiFrame::DrawableHeight() { return gui.height; }
const std::vector<float>& GuiFrame::FontSizes(bool bold) { return bold ? gui.boldSizes : gui.regularSizes; }
const char* GuiFrame::FontFile(bool bold) { return (bold ? gui.boldFile : gui.regularFile).c_str(); }

ImFont* GuiFrame::Font(float px, bool bold) {
    const bool useBold = bold && !gui.bold.empty();
    const auto& fonts = useBold ? gui.bold : gui.regular;
    const auto& sizes = useBold ? gui.boldSizes : gui.regularSizes;
    if (fonts.empty()) return ImGui::GetCurrentContext() ? ImGui::GetFont() : nullptr;
    for (size_t i = 0; i < sizes.size() && i < fonts.size(); ++i) {
        if (sizes[i] >= px) return fonts[i];
    }
    return fonts.back();
}

void GuiLayer::PrepareFonts(int width, int height) {
    if (width > 0 && height > 0) StartBaking(width, height);
}

bool GuiLayer::Open(SDL_Window* window, std::string& error) {
    IMGUI_CHECKVERSION();
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    BakedFonts& fonts = *StartBaking(width, height).get();
    ImGui::CreateContext(&fonts.atlas);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the program
    io.LogFilename = nullptr;
    ImGui::StyleColorsLight();

    gui.regularFile = fonts.regularFile;
    gui.boldFile = fonts.boldFile;
    gui.regular = fonts.regular;
    gui.bold = fonts.bold;
    gui.regularSizes = fonts.regularSizes;
    gui.boldSizes = fonts.boldSizes;
    if (gui.regularFile.empty()) {
        Debug::LogError(
            "Font DejaVuSans.ttf not found (looked in assets/fonts and the system font folders; install "
            "fonts-dejavu-core): text is drawn with ImGui's built-in font");
    } else {
        io.FontDefault = gui.regular.front();
    }
    if (!ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext())) {
        error = "ImGui: the SDL backend did not start";
        ImGui::DestroyContext();
        return false;
    }
    io.BackendRendererName = "zolvey";
    if (!draw.Init(error)) {
        error = "the interface's draw did not start: " + error;
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    UploadAtlas(fonts.atlas, fonts.upload, draw);
    opened = true;
    return true;
}

void GuiLayer::Close() {
    if (!opened) return;
    if (gui.frameOpen) ImGui::EndFrame();
    gui.frameOpen = false;
    ImGui::GetIO().Fonts->SetTexID(ImTextureID{});
    draw.Free();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    gui.regular.clear();
    gui.bold.clear();
    opened = false;
}

void GuiLayer::BeginFrame(int w, int h) {
    if (!opened || gui.frameOpen) return;
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The UI works in drawable pixels whatever the window's scale.
    io.DisplaySize = ImVec2(float(w), float(h));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    ImGui::NewFrame();
    gui.width = w;
    gui.height = h;
    gui.frameOpen = true;
}

ImDrawData* GuiLayer::EndFrame() {
    if (!gui.frameOpen) return nullptr;
    gui.frameOpen = false;
    ImGui::Render();
    // Once the atlas is a GL texture its pixels are not needed here (tens of
    // megabytes); a later context bakes them again.
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (atlas->TexID && (atlas->TexPixelsAlpha8 || atlas->TexPixelsRGBA32)) atlas->ClearTexData();
    return ImGui::GetDrawData();
}

void GuiLayer::Render(ImDrawData* data, float factor) {
    if (!data) return;
    draw.Draw(*data, factor);
}

}  // namespace zv
