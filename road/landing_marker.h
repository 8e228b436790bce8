#pragma once
// Marks the road block the runner's path will land on, which is the block
// a press pushes. The marker sits on the block's top, follows it down when
// it is pushed, and turns to its "due" colour and swells while a press is
// due (the landing is less than pressLead seconds away on the way down).
// While a press waits for its stretch to be free it shows its "wait"
// colour, so that a held finger is never ignored without a word.
//   {"type": "LandingMarker", "player": "Runner", "blockTop": 5, "pressLead": 0.8,
//    "idleColor": "#ffffffcc", "dueColor": "#ff3d6e"}

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace zv {

class ZolveyPlayer;

class LandingMarker : public Component {
public:
    Ref<ZolveyPlayer> player;
    float blockTop = 5;      // the block's top above its origin
    float pressLead = 0.8f;  // seconds before the landing a press is due
    Color idleColor{1, 1, 1, 0.8f};
    Color dueColor{1, 0.24f, 0.43f, 1};
    Color waitColor{0.55f, 0.6f, 0.7f, 1};

    bool isDue() const { return due; }
    bool isWaiting() const { return waiting; }
    void Start() override;
    void LateUpdate() override;

private:
    bool due = false, waiting = false;
    Vec3 baseScale{1};
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterLandingMarkerType();

}  // namespace zv
