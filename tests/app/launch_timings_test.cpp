#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>

#include "app/launch_timings.h"

namespace zv {
namespace {

long Ms(const std::string& report, const std::string& phase) {
    std::smatch m;
    if (!std::regex_search(report, m, std::regex(phase + " ([0-9]+) ms"))) return -1;
    return std::stol(m[1]);
}

// Phases come out in order with their own lengths; a phase measured
// elsewhere is not counted again by the mark after it, and the total is
// the time before main plus every phase.
TEST(LaunchTimingsTest, PhasesInOrderAddingUpToTheTotal) {
    LaunchTimings t;
    t.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    t.Mark("start-up");
    t.Add("window", 50);  // as if measured inside the last 50 ms
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    t.Mark("rest");
    const std::string r = t.Report();
    EXPECT_EQ(r.rfind("Timings: before main ", 0), 0u) << r;
    EXPECT_LT(r.find("start-up"), r.find("window")) << r;
    EXPECT_LT(r.find("window"), r.find("rest")) << r;
    EXPECT_GE(Ms(r, "start-up"), 30) << r;
    EXPECT_EQ(Ms(r, "window"), 50) << r;
    EXPECT_GE(Ms(r, "rest"), 0) << r;
    const long sum = Ms(r, "before main") + Ms(r, "start-up") + Ms(r, "window") + Ms(r, "rest");
    // Five rounded figures.
    EXPECT_NEAR(double(Ms(r, "launch to first frame")), double(sum), 3) << "a phase counted twice: " << r;
}

}  // namespace
}  // namespace zv
