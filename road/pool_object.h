#pragma once
// Marks a pooled scene object. Nothing in the game reads these fields.

#include "engine/core/component.h"

namespace zv {

class ObjectPool;
class CanvasGroup;

class PoolObject : public Component {
public:
    bool isInPool = false;
    ObjectPool* pool = nullptr;
    Ref<CanvasGroup> canvasGroup;
};

// Registers the type by name for scene files (road/register_types.cpp calls it).
void RegisterPoolObjectType();

}  // namespace zv
