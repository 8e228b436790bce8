#pragma once
// A test that plays the road game's scene in this program: the game's types
// registered, content from the source tree, stored settings in a fresh
// folder of this process's own (suites run side by side from several
// checkouts).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "road/register_types.h"
#include "scenery/register_types.h"

namespace zv::test {

class RoadRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        static const bool registered = [] {
            RegisterSceneryTypes();
            RegisterRoadTypes();
            return true;
        }();
        (void)registered;
        Paths::SetAssetsDir(ZOLVEY_ASSETS_DIR);
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        dataDir = std::filesystem::temp_directory_path() / ("zolvey-" + suite + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(dataDir);
        Paths::SetDataDir(dataDir.string());
        PlayerPrefs::Close();
    }
    void TearDown() override {
        PlayerPrefs::Close();
        std::filesystem::remove_all(dataDir);
    }

    std::filesystem::path dataDir;
};

}  // namespace zv::test
