#pragma once
// The build settings of assets/build_settings.json: product name, ad unit
// ids, service keys and endpoints. Read once; a missing or broken file leaves
// an empty object and a warning.

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace zv {

class BuildSettings {
public:
    static const nlohmann::json& Get();
    // Reloads from the assets folder (or from the given file).
    static void Load();
    static void LoadFrom(const std::string& path);
    static void Set(nlohmann::json settings);  // tests

    // A value found by a dotted path ("ads.bannerId"), or fallback.
    static std::string String(const std::string& dottedPath, const std::string& fallback = "");
    static double Number(const std::string& dottedPath, double fallback = 0);
    static bool Bool(const std::string& dottedPath, bool fallback = false);
};

}  // namespace zv
