/*
 * Reads the stored level, 1 when there is none, and loads the scene Route picks for it.
 */
#include "levels/main_menu.h"

#include "engine/base/random.h"
#include "engine/base/settings.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"

namespace zv {

void RegisterMainMenuType() { RegisterType<MainMenu>("MainMenu"); }

int MainMenu::Route(int level, int count) {
    // With 10 scenes, levels up to 8 route to themselves; 9 and above get a random pick.
    if (level < count - 1) return level;
    return Random::Range(0, count - 1);
}

void MainMenu::Start() {
    const int level = PlayerPrefs::GetInt("level", 1);
    SceneManager::LoadScene(Route(level, SceneManager::sceneCountInBuildSettings()));
}

}  // namespace zv
