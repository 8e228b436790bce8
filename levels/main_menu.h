#pragma once
// The level game's start scene: sends the player straight on to the level
// stored as the next one to play.

#include "engine/core/component.h"

namespace zv {

class MainMenu : public Component {
public:
    void Start() override;

    // The build index the start scene routes to for a stored level and a
    // scene count (a random pick when the stored level is the last or past it).
    static int Route(int level, int count);
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterMainMenuType();

}  // namespace zv
