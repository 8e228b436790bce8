/*
 * Creates RGBA pictures in CPU memory and shares them by name through one process-wide cache.
 * TextureLibrary::Get tries the generated patterns first, then an image file under textures, so a
 * pattern's name hides a file of the same name. Patterns are cached under a "builtin:" prefix,
 * apart from the files.
 */
#include "engine/render/texture.h"

#include <atomic>

#include <stb_image.h>

#include "engine/base/asset_cache.h"
#include "engine/base/paths.h"

namespace zv {

namespace {

// Atomic, so textures constructed on different threads still get different ids.
std::atomic<uint64_t> nextTextureId{1};

AssetCache<Texture>& textures() {
    static AssetCache<Texture> lib;
    return lib;
}

TexturePtr Pattern(const std::string& name) {
    const int n = 64;
    auto t = std::make_shared<Texture>(n, n, name);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            uint8_t v = 255;
            if (name == "black") {
                v = 0;
            } else if (name == "checker") {
                // Squares of 32 pixels: (40, 10) gives 1 + 0, odd, so 200; (40, 40) gives 2, so
                // 255.
                v = ((x / 32) + (y / 32)) % 2 ? 200 : 255;
            } else if (name == "grid") {
                v = (x % 32 < 2 || y % 32 < 2) ? 190 : 255;
            } else if (name == "stripes") {
                v = (x / 16) % 2 ? 215 : 255;
            } else if (name != "white") {
                // An unknown name leaves at the first pixel; Get relies on this null to go on to
                // files.
                return nullptr;
            }
            t->SetPixel(x, y, v, v, v, 255);
        }
    }
    return t;
}

}  // namespace

// Sizes below 1 become 1. The pixels start opaque white, and data is sized from the clamped w and
// h, which must therefore stay declared before it.
Texture::Texture(int width, int height, std::string name)
    : textureName(std::move(name)),
      w(width > 0 ? width : 1),
      h(height > 0 ? height : 1),
      data(size_t(w) * size_t(h) * 4, 255),
      uid(nextTextureId++) {}

// Writes outside the picture are ignored. The version does not change here, so call Touch() after
// editing a texture already uploaded.
void Texture::SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &data[(size_t(y) * size_t(w) + size_t(x)) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

TexturePtr TextureLibrary::Builtin(const std::string& name) {
    return textures().Get("builtin:" + name, [&] { return Pattern(name); });
}

TexturePtr TextureLibrary::Get(const std::string& name, std::string* error) {
    if (TexturePtr t = Builtin(name)) return t;
    // Any ".." is refused, even inside a file name such as "a..b.png".
    if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') {
        if (error) *error = "'" + name + "' is not a texture name";
        return nullptr;
    }
    return textures().Get(name, [&]() -> TexturePtr {
        std::string path = Paths::Asset("textures/" + name);
        int w = 0, h = 0, channels = 0;
        // The final 4 asks for RGBA whatever the file holds, so the copy below exactly fills the
        // texture's data; channels receives the file's own count.
        unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
        if (!pixels) {
            if (error)
                *error = path + ": cannot read the texture (" +
                         std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown format") + ")";
            return nullptr;
        }
        auto t = std::make_shared<Texture>(w, h, name);
        std::copy(pixels, pixels + size_t(w) * size_t(h) * 4, t->pixels().begin());
        stbi_image_free(pixels);
        return t;
    });
}

void TextureLibrary::Clear() { textures().Clear(); }

}  // namespace zv
