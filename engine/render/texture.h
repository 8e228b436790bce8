#pragma once
// A 2D picture in CPU memory (RGBA, 8 bits a channel). The renderer uploads
// it on first use and again whenever version() grows, so code may edit
// pixels and call Touch().
//
// Names: a file under assets/textures ("road.png", "wood.jpg"; anything
// stb_image reads), or a built-in pattern: "white", "black", "checker",
// "grid", "stripes" (64x64, repeat-friendly).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class Texture {
public:
    enum class Filter { Nearest, Bilinear };
    enum class Wrap { Repeat, Clamp };

    Texture(int width, int height, std::string name = {});

    int width() const { return w; }
    int height() const { return h; }
    const std::string& name() const { return textureName; }
    Filter filter = Filter::Bilinear;
    Wrap wrap = Wrap::Repeat;
    bool mipmaps = true;

    // Row-major from the top row, 4 bytes a pixel.
    std::vector<uint8_t>& pixels() { return data; }
    const std::vector<uint8_t>& pixels() const { return data; }
    void SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // Marks the pixels changed so that the GPU copy is refreshed.
    void Touch() { ++ver; }
    uint64_t version() const { return ver; }
    // A process-wide id, stable for the texture's life (GPU cache key).
    uint64_t id() const { return uid; }

private:
    std::string textureName;
    int w, h;
    std::vector<uint8_t> data;
    uint64_t ver = 1;
    uint64_t uid;
};

using TexturePtr = std::shared_ptr<Texture>;

class TextureLibrary {
public:
    // Loads (once) by name; none with the reason when the file is missing
    // or unreadable.
    static TexturePtr Get(const std::string& name, std::string* error = nullptr);
    static TexturePtr Builtin(const std::string& name);
    static void Clear();
};

}  // namespace zv
