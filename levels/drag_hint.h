#pragma once
// The how-to-play hint's demonstration: a finger that slides to the left
// over and over while the waiting character leans to the right with it,
// so that a newcomer sees which way to drag before trying. When the hint
// goes (the first press) the character stands upright again, as it was
// placed.

#include "engine/core/component.h"

namespace zv {

class DragHint : public Component {
public:
    Ref<GameObject> finger;  // moved along x from its place, to the left
    float travel = 260;      // pixels of the finger's slide
    float period = 1.8f;     // seconds of one slide, a pause included
    float lean = 30;         // degrees the character leans at the end of a slide

    // 0 at the start of a slide, 1 at its end (and during the pause after it).
    static float Progress(float seconds, float period);

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Show(float progress);
    float fingerX = 0;
    float clock = 0;
    bool leaning = false;
    Quat placed{1, 0, 0, 0};  // the character's rotation before the hint leaned it
};

// Registers the type by name for scene files (levels/register_types.cpp calls it).
void RegisterDragHintType();

}  // namespace zv
