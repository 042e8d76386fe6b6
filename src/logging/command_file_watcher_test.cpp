#include "command_file_watcher.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>
#include <mutex>
#include <condition_variable>

#include "inkprint/inkprint.h"
#include "inkprint_logger.h"
#include <twtest/twtest.h>

namespace {

using twtest::count;
using twtest::eventually;
using twtest::lines;
using twtest::read_file;
using twtest::TempDir;
using twtest::write_file;
namespace fs = std::filesystem;

const std::string kKey = "6F1D3A7E-2B94-4C58-9E03-D7A1C4B862F0";

// A writing logger on a temporary folder, with real inotify watching.
class CommandFiles : public testing::Test {
protected:
    TempDir dir;
    Inkprint logger{dir.path(), ""};

    std::string log() { return read_file(dir / "inkprint-0.log"); }
    bool levelBecomes(int level) {
        return eventually([&] { return logger.outputLevel() == level; });
    }
    // Commands are handled in order: once this one is applied, every earlier
    // addition has been handled.
    void barrier(int level) {
        fs::remove(dir / "set_level");
        write_file(dir / "set_level", std::to_string(level));
        ASSERT_TRUE(levelBecomes(level));
    }
    void logEachLevel() {
        for (int level = 0; level <= 6; ++level)
            inkprint_log(&logger, "m", level, ("probe" + std::to_string(level)).c_str());
        inkprint_sync(&logger);
    }
};

TEST(CommandText, LeadingInteger) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"5", 5}, {"  9\n", 9}, {"+4x", 4}, {"-2", -2}, {"abc", 0}, {"", 0}, {"99999999999", 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(inkprint::leadingInteger(c.text), c.value) << c.text;
}

TEST_F(CommandFiles, SetLevelChangesWhatIsWritten) {
    write_file(dir / "set_level", "5\n");
    ASSERT_TRUE(levelBecomes(5));
    logEachLevel();
    const std::string text = log();
    EXPECT_EQ(text.find("msg:probe4"), std::string::npos);
    EXPECT_NE(text.find("msg:probe5"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "set_level"));  // never removed

    barrier(9);  // no upper bound
    logEachLevel();
    EXPECT_EQ(count(log(), "msg:probe6"), 1u);  // only from before
}

TEST_F(CommandFiles, SetLevelWithoutANumberOnlyLogsIt) {
    for (const char* content : {"0", "abc"}) {
        fs::remove(dir / "set_level");
        write_file(dir / "set_level", content);
        EXPECT_TRUE(eventually([&] { return log().find(std::string("msg:set_level ") + content) != std::string::npos; }))
            << content;
        EXPECT_EQ(logger.outputLevel(), 3);
    }
}

TEST_F(CommandFiles, UnlockKeyInSetLevelReachesCore) {
    write_file(dir / "set_level", kKey);
    ASSERT_TRUE(levelBecomes(0));
    logEachLevel();
    const std::string text = log();
    EXPECT_NE(text.find("_m:inkprint2\tmsg:unlock core level output"), std::string::npos);
    EXPECT_NE(text.find("_l:core \t_th:"), std::string::npos);
}

TEST_F(CommandFiles, UnlockKeyFileOnlyLogs) {
    write_file(dir / kKey, "");
    EXPECT_TRUE(eventually([&] { return log().find("msg:Unlock Core Level") != std::string::npos; }));
    EXPECT_EQ(logger.outputLevel(), 3);
}

TEST_F(CommandFiles, GetAllLogsCopiesThePoolAtTheAskedLevel) {
    struct Case {
        std::string content;
        std::vector<std::string> present, absent;
    } cases[] = {
        {"", {"probe3", "probe6"}, {"probe2", "probe1", "probe0"}},
        {"1", {"probe1", "probe2"}, {"probe0"}},
        {kKey, {"probe0", "probe1"}, {}},
    };
    logEachLevel();
    for (const Case& c : cases) {
        fs::remove(dir / "get_all_logs");
        write_file(dir / "get_all_logs", c.content);
        ASSERT_TRUE(eventually([&] { return read_file(dir / "get_all_logs").find("probe3") != std::string::npos; }))
            << c.content;
        const std::string copy = read_file(dir / "get_all_logs");
        for (const auto& p : c.present) EXPECT_NE(copy.find("msg:" + p), std::string::npos) << c.content << p;
        for (const auto& a : c.absent) EXPECT_EQ(copy.find("msg:" + a), std::string::npos) << c.content << a;
        EXPECT_LT(copy.find("probe3"), copy.find("probe6"));  // oldest first
    }
}

TEST_F(CommandFiles, OnlyAdditionsOfExactNamesInTheFolderCount) {
    write_file(dir / "SET_LEVEL", "5");
    fs::create_directory(dir / "sub");
    write_file(dir / "sub/set_level", "6");
    barrier(4);
    // Rewriting the existing file is no addition.
    write_file(dir / "set_level", "2");
    // Renaming another file to the name is.
    write_file(dir / "staged", "1");
    barrier(4);  // (re-created: a fresh addition)
    EXPECT_EQ(logger.outputLevel(), 4);
    fs::remove(dir / "set_level");
    fs::rename(dir / "staged", dir / "set_level");
    EXPECT_TRUE(levelBecomes(1));
    const std::string text = log();
    EXPECT_EQ(text.find("set_level 5"), std::string::npos);
    EXPECT_EQ(text.find("set_level 6"), std::string::npos);
    EXPECT_EQ(text.find("set_level 2"), std::string::npos);
}

TEST_F(CommandFiles, PlantedLinkCannotRedirectTheCopy) {
    logEachLevel();
    write_file(dir / "precious.txt", "keep me");
    fs::create_symlink(dir / "precious.txt", dir / "get_all_logs");
    barrier(4);
    EXPECT_EQ(read_file(dir / "precious.txt"), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir / "get_all_logs"));
}

TEST(CommandFileSetting, UnlockKeyComesFromTheEnvironment) {
    TempDir dir;
    setenv("INKPRINT_UNLOCK_KEY", "my-own-key", 1);
    Inkprint logger(dir.path(), "");
    unsetenv("INKPRINT_UNLOCK_KEY");
    EXPECT_EQ(logger.unlockKey(), "my-own-key");
    // The built-in key no longer unlocks: it is read as the number it starts with.
    write_file(dir / "set_level", kKey);
    ASSERT_TRUE(eventually([&] { return logger.outputLevel() == 6; }));
    fs::remove(dir / "set_level");
    write_file(dir / "set_level", "my-own-key");
    EXPECT_TRUE(eventually([&] { return logger.outputLevel() == 0; }));
}

TEST(CommandFileWatcher, StartsOnlyOnAFolderAndStopsAtOnce) {
    struct Observer : inkprint::ICommandFileObserver {
        void onCommandFile(int, const std::string&, const std::string&) override {}
    } observer;
    TempDir dir;
    inkprint::CommandFileWatcher w(kKey);
    EXPECT_FALSE(w.start(dir / "missing", &observer));
    EXPECT_FALSE(w.watching());
    EXPECT_TRUE(w.start(dir.path(), &observer));
    EXPECT_TRUE(w.watching());
    EXPECT_TRUE(w.stop());  // a blocked wait is woken, not timed out
    EXPECT_FALSE(w.watching());
    EXPECT_TRUE(w.start(dir.path(), &observer));  // can start again
}

// A command still being handled when the stop times out keeps the watcher
// (and its observer) in use: the watcher is not gone until that call is.
TEST(CommandFileWatcher, AStopThatTimesOutIsWaitedForBeforeTheWatcherGoes) {
    struct Observer : inkprint::ICommandFileObserver {
        std::mutex m;
        std::condition_variable cv;
        bool entered = false, release = false, done = false;
        void onCommandFile(int, const std::string&, const std::string&) override {
            std::unique_lock<std::mutex> l(m);
            entered = true;
            cv.notify_all();
            cv.wait(l, [&] { return release; });
            done = true;
        }
    } observer;
    TempDir dir;
    std::thread releaser;
    {
        inkprint::CommandFileWatcher w(kKey);
        ASSERT_TRUE(w.start(dir.path(), &observer));
        write_file(dir / "set_level", "3");
        {
            std::unique_lock<std::mutex> l(observer.m);
            ASSERT_TRUE(observer.cv.wait_for(l, std::chrono::seconds(30), [&] { return observer.entered; }));
        }
        EXPECT_FALSE(w.stop());  // the handler holds the thread past the time-out
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::lock_guard<std::mutex> l(observer.m);
            observer.release = true;
            observer.cv.notify_all();
        });
    }
    {
        std::lock_guard<std::mutex> l(observer.m);
        EXPECT_TRUE(observer.done);
    }
    releaser.join();
}

}  // namespace
