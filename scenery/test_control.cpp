#include "scenery/test_control.h"

#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"

namespace zv {

namespace {
constexpr float kHeldMass = 5;
// What the physics makes of 0 is its own rule (it keeps a tiny positive mass).
constexpr float kReleasedMass = 0;
}  // namespace

void RegisterTestControlType() {
    RegisterType<TestControl>("TestControl",
                              [](TypeBuilder<TestControl>& t) { t.Field("weight", &TestControl::weight); });
}

void TestControl::Update() {
    if (!weight) return;
    weight->SetMass(Input::GetMouseButton(0) ? kHeldMass : kReleasedMass);
}

}  // namespace zv
