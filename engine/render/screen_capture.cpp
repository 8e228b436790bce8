/*
 * Turns a file name into a full path and hands the request to the RenderSystem; no picture is
 * drawn or written here, so a true result means the request was passed on, not that a file exists
 * yet.
 */
#include "engine/render/screen_capture.h"

#include <filesystem>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace zv {

std::string ScreenCapture::ResolvePath(const std::string& filename) {
    std::filesystem::path p(filename);
    if (p.is_absolute()) return p.string();
    // A relative name stays inside the screenshots folder.
    for (const auto& part : p) {
        if (part == "..") {
            // One parent step anywhere drops all the folders: a/../b.png becomes b.png, directly
            // in the screenshots folder.
            p = p.filename();
            break;
        }
    }
    return (std::filesystem::path(Paths::Data("screenshots")) / p).lexically_normal().string();
}

bool ScreenCapture::CaptureScreenshot(const std::string& filename, int superSize) {
    if (filename.empty()) {
        Debug::LogWarning("CaptureScreenshot: no file name given");
        return false;
    }
    // Zero and negative factors become 1.
    if (superSize < 1) superSize = 1;
    Engine* engine = Engine::TryGet();
    RenderSystem* rs = engine ? &engine->GetOrAddSystem<RenderSystem>() : nullptr;
    if (!rs || !rs->HasDisplay()) {
        Debug::LogWarning("CaptureScreenshot: nothing is drawn in this run (no display), " + filename + " not saved");
        return false;
    }
    rs->RequestScreenshot(ResolvePath(filename), superSize);
    return true;
}

}  // namespace zv
