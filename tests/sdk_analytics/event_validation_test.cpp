/*
 * Checks the validation rules for event names, parameters and user properties, and the cleaning of
 * text for printing. The three checkers return an optional that holds a value only when the input
 * is refused, so the table loops negate has_value() before comparing it with the expected verdict.
 * Most limits are pinned from both sides, with the longest accepted length next to one more.
 */
#include "sdk/analytics/event_validation.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

std::string Repeat(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The reserved prefix includes its underscore: "ga_thing" is refused while "gamer_started" passes.
// A hyphen is accepted inside a name, but a space or a non-ASCII letter is not.
TEST(EventValidation, EventNames) {
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {
        {"ns_ad_click", true},         {"a", true},          {"A1_b2", true},         {Repeat("x", 40), true},
        {Repeat("x", 41), false},      {"", false},          {"1st_event", false},    {"_private", false},
        {"ns_funnel_start_l-2", true}, {"has space", false}, {"naïve", false},        {"firebase_thing", false},
        {"google_thing", false},       {"ga_thing", false},  {"gamer_started", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!CheckEventName(c.name).has_value(), c.valid) << c.name;
    }
}

TEST(EventValidation, Parameters) {
    std::vector<Parameter> many;
    // Names p0 to p24 are distinct, so the duplicate rule cannot interfere: 25 parameters pass,
    // and adding p25 as the 26th fails on the count alone.
    for (int i = 0; i < 25; ++i) many.emplace_back("p" + std::to_string(i), i);
    EXPECT_FALSE(CheckParameters(many));
    many.emplace_back("p25", 25);
    EXPECT_TRUE(CheckParameters(many));

    // Text length counts characters, not bytes: 100 copies of "é" take 200 bytes in UTF-8 and
    // still pass.
    struct Case {
        std::vector<Parameter> params;
        bool valid;
        const char* label;
    } cases[] = {
        {{}, true, "none"},
        {{{"item_id", Repeat("v", 100)}}, true, "100 characters"},
        {{{"item_id", Repeat("v", 101)}}, false, "101 characters"},
        {{{"item_id", Repeat("é", 100)}}, true, "100 two-byte characters"},
        {{{"item_id", std::string("bad \xff utf8")}}, false, "invalid UTF-8"},
        {{{"item_id", Repeat("v", 1000)}, {"level", 3}}, false, "long text among others"},
        {{{"level", 1}, {"level", 2}}, false, "duplicate"},
        {{{"9lives", 1}}, false, "name starts with a digit"},
        {{{"ga_session", 1}}, false, "reserved prefix"},
        {{{Repeat("n", 41), 1}}, false, "name too long"},
        {{{"score", 1.5}}, true, "double"},
        {{{"score", std::numeric_limits<double>::infinity()}}, false, "infinite"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!CheckParameters(c.params).has_value(), c.valid) << c.label;
    }
}

// An empty value is valid, but an empty name is not.
TEST(EventValidation, UserProperties) {
    struct Case {
        std::string name, value;
        bool valid;
    } cases[] = {
        {"ns_userprop_custom", "default", true},
        {"ns_userprop_release", "", true},
        {Repeat("p", 24), "v", true},
        {Repeat("p", 25), "v", false},
        {"prop", Repeat("v", 36), true},
        {"prop", Repeat("v", 37), false},
        {"firebase_prop", "v", false},
        {"", "v", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!CheckUserProperty(c.name, c.value).has_value(), c.valid) << c.name << "=" << c.value;
    }
}

TEST(EventValidation, PrintableHidesControlCharacters) {
    // The newline and the escape byte each become one '?', while the printable "[2J" after the
    // escape stays.
    EXPECT_EQ(Printable("a\nb\x1b[2J"), "a?b?[2J");
    EXPECT_EQ(Printable(Repeat("x", 100)).size(), 63u);
}

}  // namespace
}  // namespace zv
