/*
 * Checks the option parser, its help text and the reader of frame-time lists. The tests pass
 * arguments and file contents as strings, then compare the filled options or look for a fragment
 * in the error text. One test reads the real README and build.json through the assets folder, so a
 * flag or a scene list that is added in one place only makes it fail.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/frame_times.h"

namespace zv {
namespace {

// Puts a program name in front, since the parser takes argv as main gets it. `args` is a copy, so
// its strings can lend non-const pointers, which stay valid until the return.
bool Parse(std::vector<std::string> args, Options& o, std::string& error) {
    args.insert(args.begin(), "zolvey");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ParseCommandLine(int(argv.size()), argv.data(), o, error);
}

// A file that cannot be opened gives an empty text, not an error, so callers must check what they
// got.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every --flag that starts a line of text (or a row of a Markdown table).
std::set<std::string> FlagsAtLineStarts(const std::string& text, const std::regex& line) {
    std::set<std::string> flags;
    std::istringstream lines(text);
    const std::regex flag("--[a-z-]+");
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (!std::regex_search(l, m, line)) continue;
        // The first group of `line` limits the search: a flag outside it is not counted, while a
        // table cell holding two flags gives both.
        std::string head = m[1].str();
        for (std::sregex_iterator it(head.begin(), head.end(), flag), end; it != end; ++it) flags.insert(it->str());
    }
    return flags;
}

// The README's flag table and --help name the same flags, the scene lists
// of build.json and the environment variables.
TEST(CommandLineTest, HelpAndTheReadmeAgree) {
    const std::string readme = ReadText(std::string(ZOLVEY_ASSETS_DIR) + "/../README.md");
    ASSERT_FALSE(readme.empty());
    const std::string help = Usage();
    // The table pattern captures the first cell only, from its backtick to the next bar, so flags
    // mentioned in a description do not count.
    auto inTable = FlagsAtLineStarts(readme, std::regex(R"(^\| (`--[^|]*)\|)"));
    auto inHelp = FlagsAtLineStarts(help, std::regex(R"(^  (--[a-z-]+))"));
    EXPECT_FALSE(inHelp.empty());
    EXPECT_EQ(inTable, inHelp);
    for (const char* word : {"--limit", "--json", "ZOLVEY_ASSETS", "XDG_DATA_HOME", "standard output"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word << " is not in --help";
        EXPECT_NE(readme.find(word), std::string::npos) << word << " is not in the README";
    }
    // Exceptions are off and comments are allowed; a missing or broken file gives a discarded
    // value, which the next check turns into a failure.
    auto build = nlohmann::json::parse(ReadText(std::string(ZOLVEY_ASSETS_DIR) + "/build.json"), nullptr, false, true);
    ASSERT_TRUE(build.contains("lists"));
    for (const auto& [name, scenes] : build["lists"].items()) {
        // Word boundaries keep a list name from being found inside a longer word.
        EXPECT_TRUE(std::regex_search(help, std::regex("\\b" + name + "\\b"))) << "list " << name << " not in --help";
        EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << "list " << name << " not in the README";
    }
}

TEST(CommandLineTest, FlagsAndTheirValues) {
    Options o;
    std::string error;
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
    // A fragment of the message is enough for each case. '--frame-times f.txt' is complete in
    // itself and is refused only because '--headless' is absent.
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
        {{"--frame-times", "f.txt"}, "add --headless"},
        {{"--headless", "--frame-times"}, "--frame-times needs a value"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(CommandLineTest, FrameTimesAreReadOneALineAndBadOnesNamed) {
    Options o;
    std::string error;
    ASSERT_TRUE(Parse({"--headless", "--frame-times", "f.txt"}, o, error)) << error;
    EXPECT_EQ(o.frameTimes, "f.txt");

    std::vector<float> times;
    // Covers a comment, a blank line, surrounding spaces, a CRLF ending and an exponent; only the
    // three numbers may yield entries.
    ASSERT_TRUE(ParseFrameTimes("# a window at 59 fps\n0.0169\n\n  0.033 \r\n1e-2\n", "f.txt", times, error)) << error;
    EXPECT_EQ(times, (std::vector<float>{0.0169f, 0.033f, 0.01f}));

    struct Case {
        std::string text, mentions;
    };
    // The number after the file name is the line, counted from 1, so 'fast' after one good time is
    // reported at 2.
    const std::vector<Case> cases = {
        {"", "f.txt: no frame times in it"},
        {"# only a comment\n\n", "f.txt: no frame times in it"},
        {"0.016\nfast\n", "f.txt:2: a frame time is seconds above 0 and at most 1, not 'fast'"},
        {"0\n", "f.txt:1:"},
        {"-0.016\n", "f.txt:1:"},
        {"0.016 0.017\n", "not '0.016 0.017'"},
        {"nan\n", "not 'nan'"},
        {"inf\n", "not 'inf'"},
        {"2\n", "not '2'"},
        {"0.016s\n", "not '0.016s'"},
    };
    for (const Case& c : cases) {
        // A marker value: if the list were cleared or filled before the refusal, the comparison
        // below would show it.
        times = {1.0f};
        error.clear();
        EXPECT_FALSE(ParseFrameTimes(c.text, "f.txt", times, error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << ": " << error;
        EXPECT_EQ(times, std::vector<float>{1.0f}) << "a refused list leaves nothing behind";
    }
}

}  // namespace
}  // namespace zv
