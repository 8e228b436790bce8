// Code run by a click may be the first to need an engine system (the first
// sound, the first body); adding it then must not disturb the frame that is
// running the systems.

#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "tests/support/registered_types.h"
#include "tests/support/ui_test_support.h"

namespace zv {
namespace {

int framesSeen = 0;

template <int N>
class LateSystem : public EngineSystem {
public:
    int Priority() const override { return N; }
    void FrameStart() override { ++framesSeen; }
};

class SystemMaker : public Component {
public:
    void MakeSystems() {
        Engine& e = Engine::Get();
        e.GetOrAddSystem<LateSystem<-500>>();
        e.GetOrAddSystem<LateSystem<10>>();
        e.GetOrAddSystem<LateSystem<300>>();
        e.GetOrAddSystem<LateSystem<400>>();
        e.GetOrAddSystem<LateSystem<500>>();
    }
};
void RegisterSystemMakerType() {
    RegisterType<SystemMaker>("SystemMaker",
                              [](TypeBuilder<SystemMaker>& t) { t.Method("MakeSystems", &SystemMaker::MakeSystems); });
}
const bool systemMakerRegistered = test::RegisterBeforeTests({RegisterSystemMakerType});

class SystemAddedTest : public test::UiTest {};

TEST_F(SystemAddedTest, ClickThatAddsSystemsIsSafe) {
    test::LoadScene(engine, R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "SystemMaker"}, {"type": "Image"},
      {"type": "Button", "onClick": {"target": "Canvas", "method": "MakeSystems"}}]}]})");
    engine.GetOrAddSystem<LateSystem<1000>>();  // one that runs after the UI
    engine.Frame(1.0f / 60);
    framesSeen = 0;
    Tap({100, 100});
    ASSERT_EQ(engine.Systems().size(), 8u);
    framesSeen = 0;
    engine.Frame(1.0f / 60);
    EXPECT_EQ(framesSeen, 6) << "each system runs once a frame";
}

}  // namespace
}  // namespace zv
