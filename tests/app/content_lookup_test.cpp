// Where the program finds its content: only where it was installed or told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_app.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace zv {
namespace {

class ContentLookupTest : public ::testing::Test {
protected:
    std::filesystem::path Content(const std::filesystem::path& dir) {
        std::filesystem::create_directories(root / dir);
        std::ofstream(root / dir / "build.json") << "{}";
        return root / dir;
    }
    test::TempDir scratch;
    std::filesystem::path root = scratch.str();
};

TEST_F(ContentLookupTest, BesideTheProgramThenItsShareFolder) {
    std::string error;
    auto share = Content("prefix/share/zolvey");
    EXPECT_EQ(FindAssetsDir("", (root / "prefix/bin/zolvey").string(), error), share.string()) << error;
    auto beside = Content("prefix/bin/assets");
    EXPECT_EQ(FindAssetsDir("", (root / "prefix/bin/zolvey").string(), error), beside.string()) << error;
}

// A folder above the program may be anyone's to write; content planted there
// (or in the working directory) must not be read.
TEST_F(ContentLookupTest, ParentFoldersAreNotSearchedAndTheErrorSaysWhereItLooked) {
    Content("assets");
    Content("opt/assets");
    std::string error;
    EXPECT_EQ(FindAssetsDir("", (root / "opt/games/bin/zolvey").string(), error), "");
    EXPECT_NE(error.find((root / "opt/games/bin/assets").string()), std::string::npos) << error;
    EXPECT_NE(error.find((root / "opt/games/share/zolvey").string()), std::string::npos) << error;
    EXPECT_NE(error.find("--assets"), std::string::npos) << error;
}

TEST_F(ContentLookupTest, AGivenFolderIsUsedAloneAndMustHoldContent) {
    auto given = Content("mine");
    Content("bin/assets");
    std::string error;
    EXPECT_EQ(FindAssetsDir(given.string(), (root / "bin/zolvey").string(), error), given.string());
    EXPECT_EQ(FindAssetsDir((root / "empty").string(), (root / "bin/zolvey").string(), error), "");
    EXPECT_NE(error.find((root / "empty").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace zv
