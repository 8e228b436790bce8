#pragma once
// A marker some level scenes carry; it has no behaviour.

#include "engine/core/component.h"

namespace zv {

class GravityController : public Component {};

}  // namespace zv
