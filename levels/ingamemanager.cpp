/*
 * Runs a level's display from the stored coin total and the positions of the character and the
 * finish line. Start takes a snapshot of the total and works out the bar's divisor, Update turns
 * the character's x into the bar's fill, and LevelCompleted shows the gain since the snapshot. The
 * buttons leave through SceneManager, with Next choosing the scene for the next button.
 */
#include "levels/ingamemanager.h"

#include "engine/base/random.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "levels/finish_lines.h"
#include "levels/player.h"
#include "levels/soundmanager.h"

namespace zv {

void RegisterIngamemanagerType() {
    RegisterType<Ingamemanager>("Ingamemanager", [](TypeBuilder<Ingamemanager>& t) {
        t.Field("levelCompletePanel", &Ingamemanager::levelCompletePanel)
            .Field("header", &Ingamemanager::header)
            .Field("numberOfCoinsText", &Ingamemanager::numberOfCoinsText)
            .Field("levelNumber", &Ingamemanager::levelNumber)
            .Field("fillImage", &Ingamemanager::fillImage)
            .Field("bgMaterials", &Ingamemanager::bgMaterials)
            .Field("help", &Ingamemanager::help)
            .Field("earnedText", &Ingamemanager::earnedText)
            .Method("LevelCompleted", &Ingamemanager::LevelCompleted)
            .Method("OnNextButtonPress", &Ingamemanager::OnNextButtonPress)
            .Method("OnRetryButtonPress", &Ingamemanager::OnRetryButtonPress);
    });
}

void Ingamemanager::Awake() {
    if (!instance) instance = this;
}

void Ingamemanager::Start() {
    numberOfCoins = PlayerPrefs::GetInt("Coinscount", 0);
    // LevelCompleted subtracts this value, so changing it during the level would change the
    // reported gain.
    coinsAtStart = numberOfCoins;
    ShowCoins(numberOfCoins);
    const int index = SceneManager::GetActiveScene().buildIndex;
    if (levelNumber) levelNumber->text = "Level " + std::to_string(index);
    GameObject* camera = Engine::Get().FindWithTag("MainCamera");
    if (camera && camera->transform().childCount() > 0 && !bgMaterials.empty()) {
        if (auto* r = camera->transform().GetChild(0)->gameObject().GetComponent<Renderer>()) {
            r->SetMaterial(bgMaterials[size_t(Random::Range(0, int(bgMaterials.size())))]);
        }
    }
    if (FinishLines* finish = FindObjectOfType<FinishLines>()) finalDistance = finish->transform().position().x;
    // The bar's divisor: with the character starting at x 0 and the line at x 100 it is 100, so x
    // 25 fills a quarter.
    current = finalDistance + (Player::instance ? Player::instance->transform().position().x : 0.0f);
    // Scenes up to index 3 keep the hint until the first press, which Update looks for.
    if (index > 3 && help) help->SetActive(false);
}

void Ingamemanager::Update() {
    if (help && help->activeSelf() && Input::GetMouseButton(0)) help->SetActive(false);
    // A level whose finish line stands at the character's start has no way to go.
    if (fillImage && Player::instance && current != 0) {
        fillImage->SetFillAmount(Player::instance->transform().position().x / current);
    }
}

void Ingamemanager::ShowCoins(int32_t coins) {
    if (numberOfCoinsText) numberOfCoinsText->text = std::to_string(coins);
}

void Ingamemanager::LevelCompleted() {
    // Reads the stored total because a coin flight pays into it coin by coin, while numberOfCoins
    // waits for the flight's end: 120 at the start and 150 now gives "+30".
    if (earnedText) earnedText->text = "+" + std::to_string(PlayerPrefs::GetInt("Coinscount", 0) - coinsAtStart);
    if (levelCompletePanel) levelCompletePanel->SetActive(true);
    if (header) header->SetActive(false);
    if (soundmanager* s = soundmanager::instance) s->playmysound(s->levelcomplete);
}

Ingamemanager::NextStep Ingamemanager::Next(int level, int activeIndex, int count) {
    // With 10 scenes, a stored level of 10 or more gives a random scene and is not raised further.
    if (level >= count) return {Random::Range(0, count), false};
    // From the last scene of the list there is no next one: a random pick
    // instead of a request that would leave the player stuck.
    if (activeIndex + 1 >= count) return {Random::Range(0, count), true};
    // Follows the active scene, not the stored level: scene 4 of 10 leads to 5.
    return {activeIndex + 1, true};
}

void Ingamemanager::OnNextButtonPress() {
    const int level = PlayerPrefs::GetInt("level", 1);
    const NextStep step =
        Next(level, SceneManager::GetActiveScene().buildIndex, SceneManager::sceneCountInBuildSettings());
    SceneManager::LoadScene(step.buildIndex);
    // Raised by one rather than set to the loaded index, so a random pick does not throw the
    // stored level back.
    if (step.advance) {
        PlayerPrefs::SetInt("level", PlayerPrefs::GetInt("level", 1) + 1);
        PlayerPrefs::Save();
    }
}

void Ingamemanager::OnRetryButtonPress() { SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex); }

}  // namespace zv
