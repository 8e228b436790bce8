#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/settings.h"
#include "tests/support/temp_dir.h"

namespace zv {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetDataDir(dir.str());
        PlayerPrefs::Close();
    }
    void TearDown() override { PlayerPrefs::Close(); }
    test::TempDir dir;
};

TEST_F(SettingsTest, GetSetHasDelete) {
    EXPECT_FALSE(PlayerPrefs::HasKey("soundon"));
    EXPECT_EQ(PlayerPrefs::GetInt("soundon", 1), 1);
    PlayerPrefs::SetInt("soundon", 0);
    EXPECT_TRUE(PlayerPrefs::HasKey("soundon"));
    EXPECT_EQ(PlayerPrefs::GetInt("soundon", 1), 0);
    PlayerPrefs::SetInt("recordhighest", -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetInt("recordhighest"), -2147483647 - 1);
    PlayerPrefs::DeleteKey("soundon");
    EXPECT_FALSE(PlayerPrefs::HasKey("soundon"));
    // Keys are data, never SQL.
    PlayerPrefs::SetInt("x'); DROP TABLE prefs; --", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("x'); DROP TABLE prefs; --"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("recordhighest"), -2147483647 - 1);
}

// The child sets values and dies without any clean-up, as a crash or a
// kill from the system would.
void KillChildAfter(const std::string& dataDir, bool save) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Paths::SetDataDir(dataDir);
        PlayerPrefs::Close();
        PlayerPrefs::SetInt("recordhighest", 123);
        if (save) PlayerPrefs::Save();
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(SettingsTest, ValuesSurviveAProcessKilledRightAfterSettingOrSaving) {
    for (bool save : {false, true}) {
        test::TempDir data;
        KillChildAfter(data.str(), save);
        SettingsStore reopened(data.str() + "/settings.db");
        EXPECT_EQ(reopened.GetInt("recordhighest"), 123) << (save ? "saved" : "set only");
    }
}

// The disk sync that makes a save durable runs away from the caller: with
// the sync held up (a slow phone's flash), saving, setting and reading still
// return, and the completion reports done only once the sync has finished.
TEST_F(SettingsTest, AHeldUpDiskSyncNeverHoldsUpTheCaller) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> syncs{0};
    PlayerPrefs::SetAfterSync([&] {
        std::unique_lock lock(mutex);
        released.wait_for(lock, std::chrono::seconds(5), [&] { return release; });
        ++syncs;
    });
    PlayerPrefs::SetInt("recordhighest", 10);
    const SettingsSaved first = PlayerPrefs::Save();
    PlayerPrefs::SetInt("recordhighest", 11);
    const SettingsSaved second = PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("recordhighest"), 11);
    EXPECT_FALSE(first.Done());
    EXPECT_FALSE(second.Done());
    EXPECT_EQ(syncs.load(), 0);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    second.Wait();
    EXPECT_TRUE(first.Done());
    EXPECT_TRUE(second.Done());
    EXPECT_GE(syncs.load(), 1);
    // The store holds the hook: it closes before what the hook uses goes.
    PlayerPrefs::Close();
    PlayerPrefs::SetAfterSync({});
    SettingsStore reopened(dir.str() + "/settings.db");
    EXPECT_EQ(reopened.GetInt("recordhighest"), 11);
}

// Without threads (the browser) a sync asked for runs at the frame's end,
// or when its completion is waited for; one round covers every request
// made before it.
TEST(SettingsSyncTest, WithoutThreadsTheRoundsRunAtFrameEndOrWhenWaitedFor) {
    int rounds = 0;
    SettingsSync sync([&] { ++rounds; }, false);
    const uint64_t a = sync.Request();
    const uint64_t b = sync.Request();
    EXPECT_FALSE(sync.Done(a));
    EXPECT_EQ(rounds, 0);
    sync.RunPending();
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(sync.Done(a));
    EXPECT_TRUE(sync.Done(b));
    sync.RunPending();
    EXPECT_EQ(rounds, 1) << "nothing asked for, nothing run";
    const uint64_t c = sync.Request();
    sync.Wait(c);
    EXPECT_EQ(rounds, 2);
    EXPECT_TRUE(sync.Done(c));
    sync.Request();
    sync.Stop();
    EXPECT_EQ(rounds, 3) << "a request left at the close still runs";
}

TEST_F(SettingsTest, ADamagedFileGivesDefaultsAndAWarningAndIsKeptAside) {
    std::string path = dir.Write("settings.db", std::string(4096, '\x7f'));
    ScopedLogCapture log;
    {
        SettingsStore store(path);
        EXPECT_EQ(store.GetInt("soundon", 1), 1);
        store.SetInt("soundon", 0);
        EXPECT_EQ(store.GetInt("soundon", 1), 0);
    }
    EXPECT_TRUE(log->ContainsSubstring("is damaged"));
    EXPECT_EQ(test::CountStartingWith(dir.path, "settings.db.damaged-"), 1);
    SettingsStore again(path);
    EXPECT_EQ(again.GetInt("soundon", 1), 0);
}

TEST_F(SettingsTest, AnUnwritableFolderMeansDefaultsNotACrash) {
    // A data folder that is a file cannot hold the store.
    std::string notADir = dir.Write("file", "x");
    ScopedLogCapture log;
    SettingsStore store(notADir + "/settings.db");
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.GetInt("level", 1), 1);
    store.SetInt("level", 3);
    store.Save();
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_TRUE(log->ContainsSubstring("could not be opened"));
}

}  // namespace
}  // namespace zv
