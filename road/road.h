#pragma once
// A road segment: a chain of road blocks from head to tail.

#include "engine/core/component.h"

namespace zv {

class Road : public Component {
public:
    Ref<GameObject> head;
    Ref<GameObject> tail;
    float length = 50;
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterRoadType();

}  // namespace zv
