/*
 * Holds the build settings as one JSON object, read from a file on first use, and answers typed
 * lookups by dotted path. String, Number and Bool go through Find, which calls Get, which loads if
 * nothing has been set yet.
 */
#include "engine/base/build_settings.h"

#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/base/json_reader.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"

namespace zv {

namespace {
std::mutex settingsMutex;
nlohmann::json settings = nlohmann::json::object();
bool loaded = false;

// Goes down one object per key: "a.b" looks up "a", then "b" inside it. A missing key, or a value
// on the way that is not an object, gives null.
const nlohmann::json* Find(const std::string& dotted) {
    const nlohmann::json* node = &BuildSettings::Get();
    size_t start = 0;
    while (start <= dotted.size()) {
        size_t dot = dotted.find('.', start);
        std::string key = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!node->is_object() || !node->contains(key)) return nullptr;
        node = &(*node)[key];
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return node;
}
}  // namespace

const nlohmann::json& BuildSettings::Get() {
    {
        // The lock is released before Load, because Set takes the same mutex and it is not
        // recursive.
        std::lock_guard lock(settingsMutex);
        if (loaded) return settings;
    }
    Load();
    return settings;
}

void BuildSettings::Load() { LoadFrom(Paths::Asset("build_settings.json")); }

void BuildSettings::LoadFrom(const std::string& path) {
    nlohmann::json parsed = nlohmann::json::object();
    std::string text, error;
    if (!JsonReader::ReadFile(path, text, error)) {
        Debug::LogWarning("Build settings " + path + " not read (" + error + "); using defaults");
    } else if (!JsonReader::Parse(text, path, parsed, error)) {
        Debug::LogWarning("Build settings " + path + " is not valid JSON (" + error + "); using defaults");
        parsed = nlohmann::json::object();
    } else if (!parsed.is_object()) {
        Debug::LogWarning("Build settings " + path + " is not a JSON object; using defaults");
        parsed = nlohmann::json::object();
    }
    // Reached after a failed read too, so the defaults count as loaded and Get does not try the
    // file again.
    Set(std::move(parsed));
}

void BuildSettings::Set(nlohmann::json value) {
    std::lock_guard lock(settingsMutex);
    settings = std::move(value);
    loaded = true;
}

std::string BuildSettings::String(const std::string& dottedPath, const std::string& fallback) {
    const auto* v = Find(dottedPath);
    // A value of another type counts as missing: the number 5 gives the fallback here, as the
    // string "5" does in Number.
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

double BuildSettings::Number(const std::string& dottedPath, double fallback) {
    const auto* v = Find(dottedPath);
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool BuildSettings::Bool(const std::string& dottedPath, bool fallback) {
    const auto* v = Find(dottedPath);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

}  // namespace zv
