#include "app/frame_driver.h"

namespace zv {

namespace {

// Fixed frame time and no pacing, so a run with the same script and seed
// writes the same log every time.
class HeadlessDriver : public FrameDriver {
public:
    bool Open(Engine&, const Options&, std::string&) override { return true; }
    bool RunFrame(Engine& engine) override {
        engine.Frame(1.0f / 60.0f);
        return true;
    }
};

}  // namespace

std::unique_ptr<FrameDriver> MakeHeadlessDriver() { return std::make_unique<HeadlessDriver>(); }

}  // namespace zv
