// Damaged, odd and unreadable files in the data folder: only real damage is
// set aside, each under a name of its own, and what can be read is kept.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "engine/base/data_file.h"
#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "tests/support/temp_dir.h"

namespace zv {
namespace {

std::string AllLines(const LogCapture& log) {
    std::string all;
    for (const auto& t : log.Texts()) all += t + "\n";
    return all;
}

// Overwrites bytes of a file in place, past its header.
void Scribble(const std::string& path, std::streamoff from, size_t count) {
    // Opening for both reading and writing keeps the existing contents; writing alone would empty
    // the file first.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(from);
    f << std::string(count, '\x5a');
}

TEST(DataFileTest, EachSetAsideKeepsAnUnusedName) {
    test::TempDir dir;
    std::string path = dir.Write("state.json", "first");
    std::string why;
    std::string a = DataFile::SetAside(path, why);
    dir.Write("state.json", "second");
    // The two calls come back to back, so a name taken from the clock alone could repeat and the
    // second file would replace the first.
    std::string b = DataFile::SetAside(path, why);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    std::string text;
    ASSERT_EQ(DataFile::ReadText(a, text, why), DataFile::Read::Ok);
    EXPECT_EQ(text, "first");
    ASSERT_EQ(DataFile::ReadText(b, text, why), DataFile::Read::Ok);
    EXPECT_EQ(text, "second");
    // Setting aside moves the file, so nothing is left at the old path.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(DataFileTest, AFolderInPlaceOfAFileReadsAsNotAFile) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path / "attribution_install_id");
    std::string text, why;
    EXPECT_EQ(DataFile::ReadText((dir.path / "attribution_install_id").string(), text, why), DataFile::Read::NotAFile);
    EXPECT_EQ(DataFile::ReadText((dir.path / "missing").string(), text, why), DataFile::Read::Missing);
}

TEST(DataFileTest, WritesFromSeveralWritersNeverShareATemporaryFile) {
    test::TempDir dir;
    std::string path = (dir.path / "state.json").string();
    std::string why;
    // A temporary left by another instance must not be taken over or cause a failure.
    dir.Write("state.json.tmp", "someone else's");
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(DataFile::WriteAtomically(path, std::to_string(i), why)) << why;
    std::string text;
    ASSERT_EQ(DataFile::ReadText(path, text, why), DataFile::Read::Ok);
    EXPECT_EQ(text, "19");
    // The dash matters: the planted state.json.tmp does not match this prefix, so only temporaries
    // left behind by the writes above would count.
    EXPECT_EQ(test::CountStartingWith(dir.path, "state.json.tmp-"), 0);
}

// The tests open SettingsStore on this path directly, and end a scope where the store has to be
// closed before the file is touched or opened again.
class SettingsDamageTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string path = (dir.path / "settings.db").string();
};

TEST_F(SettingsDamageTest, DamageInsideTheStoreIsFoundAtOpenAndReadableValuesAreKept) {
    {
        SettingsStore store(path);
        store.SetInt("recordhighest", 321);
        // Enough keys that the index spans pages of its own past the header.
        for (int i = 0; i < 3000; ++i) store.SetInt("filler_key_" + std::to_string(i), i);
        store.Save();
    }
    // SQLite reads pages from a leftover write-ahead log in preference to the main file, which
    // could hide the damage done below. Removing a file that is not there is no error.
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    // The key index lives in the file's last pages; wreck them, not the header.
    auto size = std::streamoff(std::filesystem::file_size(path));
    // Wrecks two of the last three 4096-byte blocks and leaves the final one whole. In a file of
    // 40960 bytes that is 28672 up to 36864.
    Scribble(path, size - 3 * 4096, 2 * 4096);

    ScopedLogCapture log;
    {
        SettingsStore store(path);
        ASSERT_TRUE(store.IsOpen());
        EXPECT_EQ(store.GetInt("recordhighest"), 321);
        store.SetInt("soundon", 0);
    }
    EXPECT_TRUE(log->ContainsSubstring("is damaged")) << AllLines(*log);
    EXPECT_TRUE(log->ContainsSubstring("readable values carried over")) << AllLines(*log);
    EXPECT_EQ(test::CountStartingWith(dir.path, "settings.db.damaged-"), 1);
    SettingsStore again(path);
    // The default of 1 differs from the stored 0, so a lost value would show. Reading through a
    // new store proves that the replacement file was really written.
    EXPECT_EQ(again.GetInt("soundon", 1), 0);
    EXPECT_EQ(again.GetInt("recordhighest"), 321);
}

TEST_F(SettingsDamageTest, AFolderInPlaceOfTheStoreIsSetAside) {
    // The inner folder makes this one non-empty, so it cannot simply be deleted as an empty folder
    // or replaced by a file; it has to be moved away whole.
    std::filesystem::create_directories(path + "/inner");
    ScopedLogCapture log;
    {
        SettingsStore store(path);
        ASSERT_TRUE(store.IsOpen());
        store.SetInt("soundon", 0);
    }
    EXPECT_TRUE(log->ContainsSubstring("is damaged")) << AllLines(*log);
    EXPECT_EQ(test::CountStartingWith(dir.path, "settings.db.damaged-"), 1);
    EXPECT_EQ(SettingsStore(path).GetInt("soundon", 1), 0);
}

TEST_F(SettingsDamageTest, AnEmptyStoreIsWarnedAbout) {
    // SQLite takes a file of zero bytes for a new database and reports no error, so the store has
    // to notice the emptiness itself.
    dir.Write("settings.db", "");
    ScopedLogCapture log;
    SettingsStore store(path);
    EXPECT_TRUE(store.IsOpen());
    EXPECT_TRUE(log->ContainsSubstring("is empty")) << AllLines(*log);
}

TEST_F(SettingsDamageTest, ALockedStoreIsNotSetAside) {
    {
        SettingsStore store(path);
        store.SetInt("recordhighest", 7);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Leaving write-ahead logging needs the file to itself, hence the store closed above. The
    // change matters because under write-ahead logging an exclusive transaction still lets others
    // read; with a rollback journal it shuts out readers too.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    ScopedLogCapture log;
    {
        SettingsStore store(path);
        // The default, not the stored 7: a locked store cannot be read, and the last lines check
        // that the 7 is still there once the lock is gone.
        EXPECT_EQ(store.GetInt("recordhighest"), 0);
    }
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(log->ContainsSubstring("could not be opened")) << AllLines(*log);
    EXPECT_FALSE(log->ContainsSubstring("damaged")) << AllLines(*log);
    // No dash here, so any name that begins this way counts against the test.
    EXPECT_EQ(test::CountStartingWith(dir.path, "settings.db.damaged"), 0);
    SettingsStore again(path);
    EXPECT_EQ(again.GetInt("recordhighest"), 7);
}

TEST_F(SettingsDamageTest, ReadingLeavesNoStatementOpenToBlockAnotherInstance) {
    SettingsStore first(path);
    SettingsStore second(path);
    first.SetInt("a", 1);
    EXPECT_EQ(first.GetInt("a"), 1);
    EXPECT_TRUE(first.HasKey("a"));
    // A SELECT left unfinished by GetInt or HasKey would keep the first store's read transaction
    // open. This write would then make its view of the file out of date, and SQLite would refuse
    // to let it go on to write "c".
    second.SetInt("b", 2);
    ScopedLogCapture log;
    first.SetInt("c", 3);
    EXPECT_FALSE(log->ContainsSubstring("could not be written")) << AllLines(*log);
    // The second store must see what the first has just written, so it cannot answer from values
    // it read earlier.
    EXPECT_EQ(second.GetInt("c"), 3);
}

}  // namespace
}  // namespace zv
