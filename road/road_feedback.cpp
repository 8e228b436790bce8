/*
 * Events are detected by comparing the runner's counters with the copies kept from the previous
 * frame, so the runner needs no knowledge of this component. Update plays what changed, stores the
 * new counts, and then refreshes the texts. The perfect text is driven by an end time that Perfect
 * sets and ShowPerfectText reads later in the same Update.
 */
#include "road/road_feedback.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/base/time.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "road/ui_manager.h"
#include "road/zolvey_player.h"

namespace zv {

void RegisterRoadFeedbackType() {
    RegisterType<RoadFeedback>("RoadFeedback", [](TypeBuilder<RoadFeedback>& t) {
        t.Field("player", &RoadFeedback::player)
            .Field("jumpSound", &RoadFeedback::jumpSound)
            .Field("perfectSound", &RoadFeedback::perfectSound)
            .Field("stepRoadSound", &RoadFeedback::stepRoadSound)
            .Field("burst", &RoadFeedback::burst)
            .Field("perfectText", &RoadFeedback::perfectText)
            .Field("bestText", &RoadFeedback::bestText)
            .Field("bestFormat", &RoadFeedback::bestFormat)
            .Field("finishText", &RoadFeedback::finishText)
            .Field("finishFormat", &RoadFeedback::finishFormat)
            .Field("finishAt", &RoadFeedback::finishAt)
            .Field("perfectShowTime", &RoadFeedback::perfectShowTime);
    });
}

namespace {
constexpr float kPopScale = 1.6f;  // the text starts this big and settles
constexpr float kPopTime = 0.15f;
}  // namespace

void RoadFeedback::Start() {
    audioSource = GetComponent<AudioSource>();
    if (player) {
        // Starting from the current counts keeps anything counted earlier from sounding in the
        // first frame.
        takeOffs = player->takeOffCount;
        perfects = player->perfectJumpCount;
        stepRoads = player->stepRoadCount;
    }
    if (perfectText) perfectText->gameObject().SetActive(false);
}

void RoadFeedback::Play(const AudioClipPtr& clip) {
    if (clip && audioSource) audioSource->PlayOneShot(clip);
}

void RoadFeedback::Update() {
    if (player) {
        // A perfect take-off is a take-off too: its chime stands for both.
        const bool perfect = player->perfectJumpCount != perfects;
        if (perfect)
            Perfect();
        else if (player->takeOffCount != takeOffs)
            Play(jumpSound);
        if (player->stepRoadCount != stepRoads) Play(stepRoadSound);
        // Copied only after all comparisons. Several steps of one counter within a frame give a
        // single sound.
        takeOffs = player->takeOffCount;
        perfects = player->perfectJumpCount;
        stepRoads = player->stepRoadCount;
    }
    ShowPerfectText();
    UIManager* ui = UIManager::Instance();
    // The text is formatted only when the number changes; shownBest starts at -1, so a record of 0
    // is still written once.
    if (bestText && ui && ui->recordH != shownBest) {
        shownBest = ui->recordH;
        bestText->text = fmt::format(fmt::runtime(bestFormat), shownBest);
    }
    if (finishText && player) {
        // Rounded up so that 0 appears only at the finish: at x 60.3 with the finish at 300, 239.7
        // shows as 240. Past the finish it stays 0.
        const int32_t left =
            UIManager::WholeMetres(std::ceil(std::max(0.0f, finishAt - player->transform().position().x)));
        if (left != shownToFinish) {
            shownToFinish = left;
            finishText->text = fmt::format(fmt::runtime(finishFormat), left);
        }
    }
}

// Called only from Update's branch that has checked player, which is why player is used here
// unchecked.
void RoadFeedback::Perfect() {
    Play(perfectSound);
    if (burst) {
        burst->transform().SetPosition(player->transform().position());
        burst->Play();
    }
    // A second perfect jump while the text is up moves the end time, so the display time and the
    // pop start over.
    perfectUntil = Time::time() + perfectShowTime;
}

void RoadFeedback::ShowPerfectText() {
    if (!perfectText) return;
    // perfectUntil starts at -1, so the text stays hidden until the first perfect jump.
    const float left = perfectUntil - Time::time();
    const bool on = left > 0;
    GameObject& go = perfectText->gameObject();
    if (go.activeSelf() != on) go.SetActive(on);
    if (!on) return;
    const float shown = perfectShowTime - left;
    // Shrinks linearly from kPopScale to 1: halfway, at 0.075 s, the scale is 1.6 - 0.6 * 0.5 =
    // 1.3.
    const float pop = shown < kPopTime ? kPopScale - (kPopScale - 1) * (shown / kPopTime) : 1.0f;
    go.transform().SetLocalScale(Vec3(pop, pop, 1));
}

}  // namespace zv
