#pragma once
// Frames the road game's action: the camera keeps its own rotation and
// moves so that the runner and the spot its path will land on are both in
// view, with a margin and some road ahead. A press is due while the runner
// is still high above the road, so that spot must be on screen by then.
// The camera eases towards the framing so a take-off does not jump it, yet
// never so far behind that the runner leaves the free part of the screen.
// While the HUD element keepBelow is shown, the framing keeps to the screen
// below its lower edge, so that the readouts at the top never cover the
// runner (in landscape they take a third of the height); and above what the
// screen overlays cover along the bottom edge (an advert banner).
//   {"type": "RoadCameraFraming", "player": "Runner", "margin": 4, "lookAhead": 6,
//    "minDistance": 22, "smoothTime": 0.25, "keepBelow": "HUD/PlayPanel/HeightBack"}

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace zv {

class Camera;
class RectTransform;
class ZolveyPlayer;

class RoadCameraFraming : public Component {
public:
    Ref<ZolveyPlayer> player;
    float margin = 4;        // world units around the runner and its landing
    float lookAhead = 6;     // more road shown ahead of the runner (+x)
    float minDistance = 22;  // never closer than this
    float smoothTime = 0.25f;
    Ref<RectTransform> keepBelow;  // none: the whole screen

    // The camera place that frames runner and landing now.
    Vec3 Target() const;
    void Start() override;
    void LateUpdate() override;

private:
    // The parts of the screen's height kept clear at the top and the bottom.
    struct FreeBand {
        float top = 0, bottom = 0;
    };
    FreeBand Band() const;
    // The part of the screen's height above keepBelow's lower edge (0 when it is not shown).
    float TopInset() const;
    // The part of the screen's height the overlays cover at the bottom, at
    // most what the top inset leaves of the screen's most.
    float BottomInset(float top) const;
    Vec3 TargetIn(const FreeBand& band) const;
    void KeepRunnerInView(const FreeBand& band);
    void Hold(const Camera& cam, const Vec3& point, float y);
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterRoadCameraFramingType();

}  // namespace zv
