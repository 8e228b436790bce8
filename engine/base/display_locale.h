#pragma once
// The player's number format (decimal mark, digit grouping) for numbers
// shown on screen. main sets it from the environment (LC_ALL, LC_NUMERIC,
// LANG); the program's global locale stays the classic one, so that files,
// log lines and the parsing of content never depend on where it runs.

#include <locale>

namespace zv {

class DisplayLocale {
public:
    // The environment's numeric format; the classic one for an unknown or
    // missing locale.
    static void SetFromEnvironment();
    static void Set(const std::locale& locale);
    // What Set gave, else the global locale.
    static std::locale Get();
};

}  // namespace zv
