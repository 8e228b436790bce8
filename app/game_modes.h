#pragma once
// The game's modes, in one table (game_modes.cpp): the name --list takes,
// which is also the scene list of assets/build.json the mode plays, the
// component types its scenes need, and the bot that plays it under
// --autoplay. A new mode is a new row there.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "app/player_bot.h"

namespace zv {

struct Options;

struct GameMode {
    std::string_view name;
    void (*registerTypes)();
    std::unique_ptr<PlayerBot> (*makeBot)(uint64_t seed);
};

std::span<const GameMode> GameModes();

// The mode a run plays: the one named by --list; with --scene, the one
// whose scene list holds that scene. A list or scene of no mode (the
// example and the sandbox) is played as the first mode, the road game.
const GameMode& ModeOf(const Options& o);

// Registers the types of every mode, so that any list or scene can load.
void RegisterGameModeTypes();

// Adds the mode's bot to runs started with --autoplay and logs its summary
// at the end.
void InstallAutoplayHooks();

}  // namespace zv
