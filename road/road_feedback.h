#pragma once
// Tells the player what went right: a sound at each take-off, a chime, a
// burst of sparks and a short "PERFECT!" at a perfect jump, a sound when a
// step road is earned, the record ("BEST 114m") on screen during play, and
// how far the finish is ("FINISH IN 240m"): every run ends there, whatever
// the player does, with the result panel.
// It watches the runner's counts and the HUD's record and changes nothing
// of the game.
//   {"type": "RoadFeedback", "player": "Runner", "jumpSound": "jump", "perfectSound": "perfect",
//    "stepRoadSound": "step_road", "burst": "Runner/PerfectBurst", "perfectText":
//    "HUD/PlayPanel/Perfect", "bestText": "HUD/PlayPanel/Best", "bestFormat": "BEST {0}m",
//    "perfectShowTime": 0.9}

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace zv {

class AudioSource;
class ParticleSystem;
class Text;
class ZolveyPlayer;

class RoadFeedback : public Component {
public:
    Ref<ZolveyPlayer> player;
    AudioClipPtr jumpSound, perfectSound, stepRoadSound;
    Ref<ParticleSystem> burst;
    Ref<Text> perfectText;
    Ref<Text> bestText;
    std::string bestFormat = "BEST {0}m";
    Ref<Text> finishText;
    std::string finishFormat = "FINISH IN {0}m";
    float finishAt = 300;  // the finish's x
    float perfectShowTime = 0.9f;

    void Start() override;
    void Update() override;

private:
    void Play(const AudioClipPtr& clip);
    void Perfect();
    void ShowPerfectText();

    Ref<AudioSource> audioSource;
    int32_t takeOffs = 0, perfects = 0, stepRoads = 0;
    float perfectUntil = -1;
    int32_t shownBest = -1, shownToFinish = -1;
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterRoadFeedbackType();

}  // namespace zv
