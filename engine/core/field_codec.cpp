/*
 * Turns JSON number lists, colour texts and object paths into engine values for the codecs
 * declared in the header. Vector, Euler angle and list-form colour fields all pass through
 * ReadFloats, while object references go to the load context, which knows the objects by path.
 */
#include "engine/core/field_codec.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace zv {

// Entries of out past the end of a shorter list keep what the caller put there, so a caller that
// allows fewer than n presets its defaults.
std::string ReadFloats(const nlohmann::json& j, float* out, size_t n, size_t minimum) {
    if (!j.is_array() || j.size() < minimum || j.size() > n) {
        return "expected a list of " + std::to_string(n) + " numbers";
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return "expected a list of " + std::to_string(n) + " numbers";
        double v = j[i].get<double>();
        // Written as a negated comparison so that NaN fails as well; 1e39 is refused here, before
        // a cast to a float that could not hold it.
        if (!(std::abs(v) <= double(std::numeric_limits<float>::max()))) return "number out of range";
        out[i] = float(v);
    }
    return {};
}

std::string FieldCodec<Color>::Read(const nlohmann::json& j, Color& out, LoadContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
            s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
            return "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
        }
        // Reads two hex digits: in "#ff8000", channel(1) takes "ff" and gives 1.0, channel(3)
        // takes "80" and gives 128/255, about 0.502.
        auto channel = [&](size_t at) { return float(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f; };
        out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        return {};
    }
    float v[4] = {1, 1, 1, 1};
    // ReadFloats would ask for exactly 4 numbers, so its message is replaced; with three numbers
    // alpha stays at the preset 1.
    if (auto err = ReadFloats(j, v, 4, 3); !err.empty()) return "expected a colour [r, g, b] or [r, g, b, a]";
    out = {v[0], v[1], v[2], v[3]};
    return {};
}

std::string ResolveObjectRef(const nlohmann::json& j, GameObject*& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return {};
    }
    if (!j.is_string()) return "expected the path of an object";
    std::string error;
    out = ctx.ResolveObject(j.get<std::string>(), error);
    return out ? std::string{} : error;
}

}  // namespace zv
