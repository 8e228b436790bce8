/*
 * Keeps one sound player alive across scenes and plays clips through its audio source. Start
 * decides which object that is, and other components find it through instance.
 */
#include "levels/soundmanager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace zv {

void RegisterSoundmanagerType() {
    RegisterType<soundmanager>("soundmanager", [](TypeBuilder<soundmanager>& t) {
        t.Field("_As", &soundmanager::_As)
            .Field("levelcomplete", &soundmanager::levelcomplete)
            .Field("groundHit", &soundmanager::groundHit)
            .Field("finishLineTouch", &soundmanager::finishLineTouch)
            .Field("coinsEarnCube", &soundmanager::coinsEarnCube)
            .Field("coin", &soundmanager::coin);
    });
}

void soundmanager::Start() {
    // A later copy leaves instance untouched, so the clips and source set on the first one stay in
    // use.
    if (instance && instance.Get() != this) {
        Destroy(this);  // its scene object stays
        return;
    }
    instance = this;
    gameObject().DontDestroyOnLoad();
}

void soundmanager::playmysound(const AudioClipPtr& sound) {
    // A missing source or clip means silence.
    if (_As && sound) _As->PlayOneShot(sound);
}

}  // namespace zv
