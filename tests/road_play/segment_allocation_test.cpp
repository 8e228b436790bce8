// A road segment change played by the autoplay bot, with every heap
// allocation counted (this program replaces the C allocator): the segment
// ahead is built into the storage of one that scrolled away, so a change
// allocates at most a fixed few, however many objects a segment has.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "road/register_types.h"
#include "road_run_test.h"
#include "scenery/register_types.h"
#include "tests/support/allocation_count.h"

namespace zv {
namespace {

// A frame that takes in (or lets go of) at least this many objects adds (or
// drops) a road segment, which has 51.
constexpr uint32_t kSegmentObjects = 40;
// What a whole change may allocate: the frame the segment ahead comes, the
// next (its bodies are built) and the frame the one behind goes. A fixed
// few, whatever the segment holds: one per object would be 51.
constexpr long kSegmentChangeAllocations = 16;

// Allocations of each segment change of a played run, in order.
std::vector<long> SegmentChanges(Engine& engine, size_t wanted) {
    std::vector<long> changes;  // per change: came + next frame + went
    long coming = -1;           // the change under way, once a segment came
    bool nextFrame = false;
    for (int frame = 0; frame < 9000 && changes.size() < wanted; ++frame) {
        const uint32_t taken = engine.ObjectsTaken();
        const size_t objects = engine.Objects().size();
        const long before = zv::testing::ThisThreadAllocationCount();
        engine.Frame(1.0f / 60.0f);
        const long made = zv::testing::ThisThreadAllocationCount() - before;
        if (nextFrame) coming += made;
        nextFrame = false;
        if (engine.ObjectsTaken() - taken >= kSegmentObjects) {
            coming = made;
            nextFrame = true;
        }
        if (coming >= 0 && !nextFrame && objects >= engine.Objects().size() + kSegmentObjects) {
            changes.push_back(coming + made);
            coming = -1;
        }
    }
    return changes;
}

class SegmentAllocationTest : public test::RoadRunTest {};

TEST_F(SegmentAllocationTest, ARoadSegmentChangeAllocatesAtMostAFixedFew) {
    {
        Engine engine;
        // A run whose step roads and coins are never more at once than in
        // its first two segments: a later peak grows the engine's lists of
        // live objects once more, in whichever frame it comes.
        engine.GetOrAddSystem<InputSystem>().AddSource(std::make_unique<AutoplayBot>(7));
        std::string error;
        ASSERT_TRUE(engine.Scenes().LoadNow(engine, "Tandrel", error)) << error;
        const std::vector<long> changes = SegmentChanges(engine, 5);
        ASSERT_GE(changes.size(), 4u) << "the run changed segments too seldom to judge";
        // The first change grows the physics world to its most bodies: the
        // records it keeps for reuse come from the segment that goes.
        for (size_t i = 1; i < changes.size(); ++i) {
            EXPECT_LE(changes[i], kSegmentChangeAllocations) << "segment change " << i + 1;
        }
    }
}

}  // namespace
}  // namespace zv
