#pragma once
// The road game's heads-up display and the run's start and end on screen:
// the start, play and result panels, the progress bar, the height readout,
// the stored record, the sound switch and the next run.

#include <cstdint>

#include "engine/core/component.h"

namespace zv {

class AudioListener;
class Image;
class Text;
class Toggle;

class UIManager : public Component {
public:
    Ref<GameObject> startPanel;
    Ref<GameObject> playPanel;
    Ref<GameObject> levelCompletePanel;
    Ref<GameObject> help;
    Ref<Image> fillImage;
    Ref<Toggle> soundToggle;
    float roadLength = 300;
    Ref<Text> topH;
    Ref<Text> recordText;
    Ref<Text> thisTopText;
    Ref<GameObject> newRecord;
    Ref<AudioListener> audioListener;
    int32_t recordH = 0;
    int32_t high = 0;

    static UIManager* Instance();

    void OnStartGame();
    void OnGameFinished();
    void ToggleSound(bool isOn);
    void OnNextGame();
    void HideHelp();

    void Awake() override;
    void Start() override;
    void Update() override;

    // A height in world units as whole metres, dropping the fraction.
    static int32_t WholeMetres(float height);

private:
    void ShowPanels(bool start, bool play, bool result);
    void ApplySound(bool soundOn);

    static inline Ref<UIManager> instance;
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterUIManagerType();

}  // namespace zv
