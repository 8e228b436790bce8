/*
 * One constant table ties each mode's name to a function that registers its types and one that
 * builds its bot. A run's mode is found by name, taken from the list option or, when a scene is
 * given, from the build.json list holding that scene. The autoplay hooks build that mode's bot and
 * hand it to the input system.
 */
#include "app/game_modes.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "app/autoplay_bot.h"
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/level_bot.h"
#include "engine/base/json_reader.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/core/engine.h"
#include "levels/register_types.h"
#include "road/register_types.h"
#include "scenery/register_types.h"

namespace zv {

namespace {

void RegisterRoadModeTypes() {
    RegisterRoadTypes();
    RegisterSceneryTypes();  // the road scene carries its scenery
}

void RegisterLevelsModeTypes() {
    RegisterLevelsTypes();
    RegisterSceneryTypes();
}

template <class Bot>
std::unique_ptr<PlayerBot> MakeBot(uint64_t seed) {
    return std::make_unique<Bot>(seed);
}

// The first row is the default: what plays a list or scene of no mode.
constexpr GameMode kModes[] = {
    {"road", RegisterRoadModeTypes, MakeBot<AutoplayBot>},
    {"levels", RegisterLevelsModeTypes, MakeBot<LevelBot>},
};

// The name of the build list holding scene, or "" (none, or no build file).
std::string ListHolding(const std::string& scene) {
    const std::string file = Paths::Asset("build.json");
    std::string text, error;
    nlohmann::json build;
    if (!JsonReader::ReadFile(file, text, error) || !JsonReader::Parse(text, file, build, error)) return {};
    const auto lists = build.find("lists");
    if (lists == build.end() || !lists->is_object()) return {};
    // Keys come in sorted order and the first match wins: a scene in both "levels" and "road"
    // gives "levels".
    for (const auto& [name, scenes] : lists->items()) {
        if (!scenes.is_array()) continue;
        for (const auto& s : scenes) {
            // The type is checked first because get throws on an entry that isn't a string.
            if (s.is_string() && s.get<std::string>() == scene) return name;
        }
    }
    return {};
}

const GameMode* ModeNamed(std::string_view name) {
    for (const GameMode& m : kModes) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

}  // namespace

std::span<const GameMode> GameModes() { return kModes; }

const GameMode& ModeOf(const Options& o) {
    // A given scene overrides the list option, even when no list holds it.
    const GameMode* mode = ModeNamed(o.scene.empty() ? o.list : ListHolding(o.scene));
    return mode ? *mode : kModes[0];
}

void RegisterGameModeTypes() {
    for (const GameMode& m : kModes) m.registerTypes();
}

void InstallAutoplayHooks() {
    // Borrowed: the input system owns the bot. Static, so both hooks share it without captures.
    static PlayerBot* bot = nullptr;
    RunHooks::Get().started.push_back([](Engine& engine, const Options& o) {
        if (!o.autoplay) return;
        auto source = ModeOf(o).makeBot(o.seed);
        // Taken before the move below, which leaves source null.
        bot = source.get();
        engine.GetOrAddSystem<InputSystem>().AddSource(std::move(source));
    });
    RunHooks::Get().finished.push_back([](Engine&, const Options& o) {
        if (o.autoplay && bot) Debug::Log(bot->Summary());
        bot = nullptr;
    });
}

}  // namespace zv
