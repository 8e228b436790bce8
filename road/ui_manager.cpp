/*
 * Panels, readouts and the stored record are driven from here, while the run's state, the runner
 * and the sound setting are reached through the game manager. Start shows the start panel and
 * loads the record, Update raises and saves the record as the runner climbs, and OnGameFinished
 * reports the values Update last left. The button handlers are registered by name, so renaming one
 * breaks the scenes that refer to it. Most references are checked before use, so a scene may leave
 * them out.
 */
#include "road/ui_manager.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/audio/audio_listener.h"
#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "road/zolvey_game_manager.h"
#include "road/zolvey_player.h"
#include "services/ads_manager.h"

namespace zv {

void RegisterUIManagerType() {
    RegisterType<UIManager>("UIManager", [](TypeBuilder<UIManager>& t) {
        t.Field("startPanel", &UIManager::startPanel)
            .Field("playPanel", &UIManager::playPanel)
            .Field("levelCompletePanel", &UIManager::levelCompletePanel)
            .Field("help", &UIManager::help)
            .Field("fillImage", &UIManager::fillImage)
            .Field("soundToggle", &UIManager::soundToggle)
            .Field("roadLength", &UIManager::roadLength)
            .Field("topH", &UIManager::topH)
            .Field("recordText", &UIManager::recordText)
            .Field("thisTopText", &UIManager::thisTopText)
            .Field("newRecord", &UIManager::newRecord)
            .Method("OnStartGame", &UIManager::OnStartGame)
            .Method("OnGameFinished", &UIManager::OnGameFinished)
            .Method("ToggleSound", &UIManager::ToggleSound)
            .Method("OnNextGame", &UIManager::OnNextGame)
            .Method("HideHelp", &UIManager::HideHelp);
    });
}

namespace {
constexpr const char* kRecordKey = "recordhighest";

// Looked up afresh on each call; null without a manager or a runner, and Update then does nothing.
ZolveyPlayer* Runner() {
    ZolveyGameManager* gm = ZolveyGameManager::Instance();
    return gm ? gm->player.Get() : nullptr;
}

// The sound setting lives with the game manager; without one, sound is on.
bool StoredSoundOn() {
    ZolveyGameManager* gm = ZolveyGameManager::Instance();
    return !gm || gm->SoundOn();
}
}  // namespace

UIManager* UIManager::Instance() { return instance.Get(); }

int32_t UIManager::WholeMetres(float height) {
    // The clamp below would turn NaN or positive infinity into the upper limit, which Update would
    // then store as the record.
    if (!std::isfinite(height)) return 0;
    // Towards zero, held inside the range of the stored integer.
    const float limit = 2147483520.0f;
    // The limit is the largest float below 2^31; one step higher the cast would overflow. 12.9
    // gives 12 and -0.5 gives 0.
    return int32_t(std::trunc(std::fmax(-limit, std::fmin(limit, height))));
}

void UIManager::Awake() {
    // The first to wake stays the instance; a later one only logs and is not disabled.
    if (!instance) {
        instance = this;
    } else {
        Debug::Log("Warning: multiple " + ToString() + " in scene!");
    }
}

void UIManager::Start() {
    if (GameObject* camera = Engine::Get().FindWithTag("MainCamera")) {
        audioListener = camera->GetComponent<AudioListener>();
    }
    ShowPanels(true, false, false);
    const bool soundOn = StoredSoundOn();
    // The toggle means "muted", so it is on when sound is off; ToggleSound inverts it the same
    // way.
    if (soundToggle) soundToggle->SetIsOn(!soundOn);
    ApplySound(soundOn);
    recordH = PlayerPrefs::GetInt(kRecordKey, 0);
}

void UIManager::Update() {
    ZolveyPlayer* runner = Runner();
    if (!runner) return;
    const Vec3 at = runner->transform().position();
    // The guard avoids dividing by zero; at x 150 of 300 the bar is half full.
    if (fillImage && roadLength != 0) fillImage->SetFillAmount(at.x / roadLength);
    high = WholeMetres(runner->highest);
    // Saved the moment it is beaten, so leaving in mid-run keeps it. Only whole metres count: with
    // a record of 114, a height of 114.9 changes nothing and 115 does.
    if (recordH < high) {
        recordH = high;
        PlayerPrefs::SetInt(kRecordKey, high);
        PlayerPrefs::Save();
    }
    if (topH) topH->text = std::to_string(WholeMetres(at.y)) + "m";
}

void UIManager::OnStartGame() {
    ShowPanels(false, true, false);
    if (ZolveyGameManager* gm = ZolveyGameManager::Instance()) gm->gameState = GameState::Start;
}

void UIManager::OnGameFinished() {
    // Update has already raised recordH to high when the record fell, so the two are equal here
    // and a plain "greater than" would never show the badge. Equalling the old record shows it
    // too.
    if (newRecord) newRecord->SetActive(high >= recordH);
    if (recordText) recordText->text = fmt::format("Record :{0}", recordH);
    if (thisTopText) thisTopText->text = std::to_string(high) + "m";
    ShowPanels(false, false, true);
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(AdsManager::INTERSTITIAL_ADUNIT_NAME_LEVEL);
}

void UIManager::ToggleSound(bool isOn) {
    const bool soundOn = !isOn;
    if (ZolveyGameManager* gm = ZolveyGameManager::Instance()) gm->SetSoundOn(soundOn);
    ApplySound(soundOn);
}

// Reloading the active scene starts the next run; the record carries over because Start reads it
// back from PlayerPrefs.
void UIManager::OnNextGame() { SceneManager::LoadScene(SceneManager::GetActiveScene().name); }

void UIManager::HideHelp() {
    if (help) help->SetActive(false);
}

// All three are set on each call, so no panel is left over from the previous state.
void UIManager::ShowPanels(bool start, bool play, bool result) {
    if (startPanel) startPanel->SetActive(start);
    if (playPanel) playPanel->SetActive(play);
    if (levelCompletePanel) levelCompletePanel->SetActive(result);
}

void UIManager::ApplySound(bool soundOn) {
    if (audioListener) audioListener->SetEnabled(soundOn);
}

}  // namespace zv
