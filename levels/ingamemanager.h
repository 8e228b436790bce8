#pragma once
// A level's heads-up display and flow: the coin total, the level number,
// the progress bar towards the finish line, the how-to-play hint, the
// level-complete panel and its next and retry buttons.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace zv {

class Image;
class Text;

class Ingamemanager : public Component {
public:
    Ref<GameObject> levelCompletePanel;
    Ref<GameObject> header;
    Ref<Text> numberOfCoinsText;  // its first child is the coin icon
    Ref<Text> levelNumber;
    int32_t numberOfCoins = 0;
    Ref<Image> fillImage;
    std::vector<MaterialPtr> bgMaterials;
    float finalDistance = 0;
    float current = 0;
    Ref<GameObject> help;
    // On the complete panel: the coins this play of the level brought in
    // (its coins and its bonus cube's), as "+N".
    Ref<Text> earnedText;
    int32_t coinsAtStart = 0;

    static inline Ref<Ingamemanager> instance;

    void LevelCompleted();
    void OnNextButtonPress();
    void OnRetryButtonPress();

    // Shows a coin total on the coin label.
    void ShowCoins(int32_t coins);

    void Awake() override;
    void Start() override;
    void Update() override;

    // The build index the next button loads, and whether it advances the
    // stored level, for a stored level, the active index and the scene count.
    struct NextStep {
        int buildIndex = 0;
        bool advance = false;
    };
    static NextStep Next(int level, int activeIndex, int count);
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterIngamemanagerType();

}  // namespace zv
