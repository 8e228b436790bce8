// The readout's number format comes from the environment, as main sets it,
// under a real decimal-comma locale (made here with localedef into a folder
// of the test's own, found through LOCPATH), while the rest of the program
// keeps the classic format.

#include "engine/base/display_locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "scenery/fps_display.h"
#include "tests/support/temp_dir.h"

namespace zv {
namespace {

TEST(DisplayLocale, TheEnvironmentsDecimalCommaReachesTheReadoutOnly) {
    test::TempDir dir;
    const std::string made = dir.str() + "/de_DE.UTF-8";
    const std::string command = "localedef -i de_DE -f UTF-8 '" + made + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 (package locales)";
    setenv("LOCPATH", dir.str().c_str(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    DisplayLocale::SetFromEnvironment();
    unsetenv("LC_ALL");
    unsetenv("LOCPATH");

    FPSDisplay fps;
    fps.deltaTime = 0.0125f;
    EXPECT_EQ(fps.Text(), "12,5 ms (80 fps)");
    // Files and logs are written as before.
    EXPECT_EQ(std::to_string(1.5), "1.500000");
    EXPECT_EQ(nlohmann::json(1.5).dump(), "1.5");
    EXPECT_EQ(std::locale().name(), "C");

    // A locale the system does not have: the classic format, no failure.
    setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    DisplayLocale::SetFromEnvironment();
    unsetenv("LC_ALL");
    EXPECT_EQ(fps.Text(), "12.5 ms (80 fps)");
    DisplayLocale::Set(std::locale());
}

}  // namespace
}  // namespace zv
