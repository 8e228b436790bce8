/*
 * Feeds argument lists to ParseCommandLine and checks the Options it fills in or the error it
 * words. Parse() plays the part of main: it puts a program name first and builds argv from the
 * strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace zv {
namespace {

bool Parse(std::vector<std::string> args, Options& o, std::string& error) {
    args.insert(args.begin(), "zolvey");
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must not change from here until the parser
    // returns.
    for (auto& a : args) argv.push_back(a.data());
    return ParseCommandLine(int(argv.size()), argv.data(), o, error);
}

TEST(CommandLineTest, FlagsAndTheirValues) {
    Options o;
    std::string error;
    // Flags without a value stand first, in the middle and last, so one that swallowed its
    // neighbour would upset the fields checked below.
    ASSERT_TRUE(Parse({"--headless", "--scene", "Tandrel", "--frames", "600", "--seed", "7", "--size", "720x1280",
                       "--data-dir", "d", "--input", "i.jsonl", "--autoplay", "--screenshot", "s.png", "--fps"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.fps);
    EXPECT_EQ(o.scene, "Tandrel");
    EXPECT_EQ(o.frames, 600);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.input, "i.jsonl");
    EXPECT_EQ(o.screenshot, "s.png");
}

TEST(CommandLineTest, FrameRateReadoutIsOffUnlessAskedForAndListed) {
    Options o;
    std::string error;
    ASSERT_TRUE(Parse({"--headless"}, o, error)) << error;
    EXPECT_FALSE(o.fps);
    EXPECT_NE(Usage().find("--fps"), std::string::npos);
}

TEST(CommandLineTest, BadFlagsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // A number has to be used up completely, so 12x fails, and nan fails because it is not above
    // 0. 540 has the wrong form, 10x10 the right one but sides under 64.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number of 1 or more, not '0'"},
        {{"--frames", "12x"}, "not '12x'"},
        {{"--seconds", "-1"}, "--seconds needs a number above 0"},
        {{"--seconds", "nan"}, "--seconds needs a number above 0"},
        {{"--seed", "-3"}, "--seed needs a whole number of 0 or more"},
        {{"--size", "540"}, "--size needs WxH"},
        {{"--size", "10x10"}, "--size needs WxH between 64 and 8192"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that no earlier error text can satisfy the check.
        Options o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace zv
