#pragma once
// The road game's shared states.

#include <cstdint>

namespace zv {

enum class GameState : int32_t { Ready = 0, Start = 1, Playing = 2, Finished = 3 };

// The runner's vertical phase.
enum class MoveDirection : int32_t { Bottom = 0, Up = 1, Down = 2, Top = 3 };

}  // namespace zv
