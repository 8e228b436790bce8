/*
 * Checks that an install id is made on the first request, kept in a file and handed back unchanged
 * from then on, and that something unusable at the file's path is moved aside and replaced by a
 * new id. The fixture points the data directory at a folder named after the process and the test,
 * so Get starts with no id unless the test plants something there.
 */
#include "sdk/attribution/install_id.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/base/log.h"
#include "engine/base/paths.h"

namespace zv::attribution {
namespace {

class InstallIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() / ("zv_install_id_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left behind under the same process id would otherwise hand the test an old id.
        std::filesystem::remove_all(dir);
        Paths::SetDataDir(dir.string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(InstallIdTest, MadeOnceAndKept) {
    std::string first = InstallId::Get();
    EXPECT_TRUE(InstallId::IsWellFormed(first)) << first;
    EXPECT_TRUE(std::filesystem::exists(InstallId::FilePath()));
    EXPECT_EQ(InstallId::Get(), first);
    EXPECT_FALSE(std::filesystem::exists(InstallId::FilePath() + ".tmp"));
}

TEST_F(InstallIdTest, DamagedFileGivesANewIdWithAWarning) {
    // The third text has a valid layout, version and variant and fails only for its capital
    // letters.
    const char* damaged[] = {"", "not-an-id", "ABCDEF01-2345-4678-89ab-0123456789ab",
                             "01234567-89ab-1cde-8f01-23456789abcd" /* version 1 */};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        { std::ofstream(InstallId::FilePath()) << text; }
        // A fresh capture for each text, so a warning about an earlier one cannot satisfy the
        // checks.
        ScopedLogCapture log;
        std::string id = InstallId::Get();
        EXPECT_TRUE(InstallId::IsWellFormed(id));
        EXPECT_NE(id, text);
        EXPECT_TRUE(log->ContainsSubstring("is damaged (not an install id); kept as ")) << text;
        EXPECT_TRUE(log->ContainsSubstring("; making a new install id"));
        EXPECT_EQ(InstallId::Get(), id);  // and the new one is kept
    }
}

// No file of any kind or content in its place may stop the game.
TEST_F(InstallIdTest, AFolderInPlaceOfTheFileIsSetAside) {
    // The inner folder makes this one non-empty, so a plain remove would fail on it.
    std::filesystem::create_directories(InstallId::FilePath() + "/inner");
    ScopedLogCapture log;
    std::string id = InstallId::Get();
    EXPECT_TRUE(InstallId::IsWellFormed(id));
    EXPECT_TRUE(log->ContainsSubstring("is damaged (a folder, not a file); kept as "));
    EXPECT_EQ(InstallId::Get(), id);
    int asides = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // rfind with position 0 tests for a prefix, and the comparison adds 1 or 0.
        asides += entry.path().filename().string().rfind("attribution_install_id.damaged-", 0) == 0;
    }
    EXPECT_EQ(asides, 1);
}

TEST(InstallIdFormat, GeneratedIdsAreVersion4AndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string id = InstallId::Generate();
        ASSERT_TRUE(InstallId::IsWellFormed(id)) << id;
        // The set drops duplicates, so one repeated id would leave fewer than 200.
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace zv::attribution
