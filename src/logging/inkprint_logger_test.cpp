/*
 * Drives the logger mainly through its flat functions and checks what reaches the files of a
 * temporary folder, the pool copy or standard output. Two ways of waiting are used: inkprint_sync,
 * after which the file is read at once, and eventually, which polls until the writer thread has
 * come round by itself. State that outlives one logger, such as the pass hook, the default logger
 * and the process's file size limit, is reset within the test that changes it.
 */
#include "inkprint_logger.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "inkprint/inkprint.h"
#include <twtest/twtest.h>

namespace {

using twtest::count;
using twtest::eventually;
using twtest::lines;
using twtest::read_file;
using twtest::TempDir;
using twtest::write_file;
namespace fs = std::filesystem;

// A created logger released at the end of the test.
struct Created {
    Inkprint* logger;
    explicit Created(const std::string& folder, const char* name = nullptr) : logger(inkprint_create(folder.c_str(), name)) {}
    // Locals are destroyed in reverse order, so a Created declared after its TempDir is released
    // while the TempDir still exists.
    ~Created() { inkprint_release(logger); }
};

bool fileHas(const std::string& path, const std::string& text) { return read_file(path).find(text) != std::string::npos; }

TEST(Logger, CreateWritesFormattedLinesWithDefaultStem) {
    TempDir dir;
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        Created c(dir.path(), name);
        inkprint_log(c.logger, "Pepper", INKPRINT_LEVEL_INFO, "started");
        EXPECT_TRUE(eventually([&] { return fileHas(dir / "inkprint-0.log", "msg:started"); }));
    }
    const auto all = lines(read_file(dir / "inkprint-0.log"));
    // One line from the null name and one from the empty name: both lead to the same file, and the
    // second logger must append to it, not truncate it.
    ASSERT_EQ(all.size(), 2u);
    char tid[16];
    std::snprintf(tid, sizeof tid, "0x%08X", mtk_thread_get_current_thread_id());
    EXPECT_EQ(all[0].substr(0, 4), "_dt:");
    // 20210715T062903.123+0900 (or Z): the tool kit's text with milliseconds.
    const std::string dt = all[1].substr(4, all[1].find('\t') - 4);
    // Fifteen characters up to the seconds, the dot, three digits of milliseconds and at least a Z
    // make 20; the T is then at index 8 and the dot at index 15.
    EXPECT_GE(dt.size(), 20u);
    EXPECT_EQ(dt[8], 'T');
    EXPECT_EQ(dt[15], '.');
    EXPECT_NE(all[0].find(std::string("\t_l:info \t_th:") + tid + "\t_m:Pepper\tmsg:started"), std::string::npos);
    EXPECT_EQ(inkprint_create(nullptr, "x"), nullptr);
}

TEST(Logger, FixedTimeTextIsWrittenAsGiven) {
    TempDir dir;
    Created l(dir.path());
    mtk_time_set_local_time_iso_string_stub("20200101T000000.000Z");
    std::thread([&] { inkprint_log(l.logger, "m", 3, "fixed"); }).join();
    mtk_time_set_local_time_iso_string_stub("");
    inkprint_sync(l.logger);
    EXPECT_TRUE(fileHas(dir / "inkprint-0.log", "_dt:20200101T000000.000Z\t_l:info "));
}

TEST(Logger, OutputLevelDecidesWhatIsWritten) {
    struct Case {
        InkprintLevel set;
        std::vector<int> written;  // of records at levels 0..6
    } cases[] = {
        {5, {5, 6}},
        {-1, {0, 1, 2, 3, 4, 5, 6}},
        {7, {}},
        {0, {3, 4, 5, 6}},  // ignored: stays info
    };
    for (const Case& c : cases) {
        TempDir dir;
        Created l(dir.path());
        inkprint_set_output_level(l.logger, c.set);
        for (int level = 0; level <= 6; ++level)
            inkprint_log(l.logger, "m", level, ("level" + std::to_string(level)).c_str());
        // Without the sync, a level that is wrongly written could go unnoticed, its line still
        // being in the pool when the file is read.
        inkprint_sync(l.logger);
        const std::string text = read_file(dir / "inkprint-0.log");
        for (int level = 0; level <= 6; ++level) {
            const bool expected = std::find(c.written.begin(), c.written.end(), level) != c.written.end();
            EXPECT_EQ(text.find("msg:level" + std::to_string(level)) != std::string::npos, expected)
                << "set " << c.set << " record " << level;
        }
    }
}

TEST(Logger, FormattedMessagesUpToFiveBuffers) {
    TempDir dir;
    Created l(dir.path());
    inkprint_logf(l.logger, "m", 3, "%s", std::string(4000, 'a').c_str());
    inkprint_logf(l.logger, "m", 3, "%s", std::string(5000, 'b').c_str());
    inkprint_logf(l.logger, "m", 3, "n=%d %s", 42, "ok");
    inkprint_sync(l.logger);
    const auto all = lines(read_file(dir / "inkprint-0.log"));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NE(all[0].find("\tmsg:" + std::string(4000, 'a')), std::string::npos);
    // The message was too long and is left out, but its line remains; appendLine puts msg: before
    // an empty message since it holds no colon.
    EXPECT_EQ(all[1].substr(all[1].size() - 5), "\tmsg:");
    EXPECT_NE(all[2].find("\tmsg:n=42 ok"), std::string::npos);
}

TEST(Logger, FatalRecordIsOnDiskWhenTheCallReturns) {
    TempDir dir;
    Created l(dir.path());
    // Neither a sync nor a wait follows, so the file can hold the line only if the call itself saw
    // to the writing.
    inkprint_log(l.logger, "m", INKPRINT_LEVEL_FATAL, "going down");
    EXPECT_TRUE(fileHas(dir / "inkprint-0.log", "_l:fatal"));
}

TEST(Logger, MovingTheOutputWritesNoLineTwice) {
    TempDir a, b;
    Created l(a.path(), "app");
    inkprint_log(l.logger, "m", 3, "before");
    // The record must be on disk before the move: a reader that started again from the oldest held
    // record would then write it a second time into the new folder and fail the count.
    ASSERT_TRUE(eventually([&] { return fileHas(a / "app-0.log", "msg:before"); }));
    inkprint_log(l.logger, "m", 3, "pending");
    inkprint_set_output_dir(l.logger, b.path().c_str(), "other");
    inkprint_log(l.logger, "m", 3, "after");
    EXPECT_TRUE(eventually([&] { return fileHas(b / "other-0.log", "msg:after"); }));
    const std::string first = read_file(a / "app-0.log"), second = read_file(b / "other-0.log");
    EXPECT_EQ(count(first + second, "msg:before"), 1u);
    // The writer's pass may come before or after the move, so the record may be in either file,
    // but only once in both together.
    EXPECT_EQ(count(first + second, "msg:pending"), 1u);
    EXPECT_EQ(count(first, "msg:after"), 0u);
    // Back to the default stem when the name is empty.
    inkprint_set_output_dir(l.logger, b.path().c_str(), "");
    inkprint_log(l.logger, "m", 3, "stem");
    EXPECT_TRUE(eventually([&] { return fileHas(b / "inkprint-0.log", "msg:stem"); }));
}

TEST(Logger, SwitchingRotationWritesNoLineTwice) {
    TempDir dir;
    Created l(dir.path());
    inkprint_log(l.logger, "m", 3, "by size");
    inkprint_sync(l.logger);
    inkprint_set_rotation_with_date(l.logger, 3);
    inkprint_log(l.logger, "m", 3, "by date");
    inkprint_sync(l.logger);
    inkprint_set_rotation(l.logger, 1000000, 2);
    inkprint_log(l.logger, "m", 3, "by size again");
    inkprint_sync(l.logger);
    std::string all;
    std::size_t dated = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        all += read_file(e.path().string());
        dated += inkprint::isDatedFileName(e.path().filename().string(), "inkprint");
    }
    EXPECT_EQ(dated, 1u);
    // The newline keeps the later message, which begins with the same words, from being counted
    // too.
    EXPECT_EQ(count(all, "msg:by size\n"), 1u);
    EXPECT_EQ(count(all, "msg:by date"), 1u);
    EXPECT_EQ(count(all, "msg:by size again"), 1u);
}

TEST(Logger, ReleaseWritesEveryPooledRecord) {
    TempDir dir;
    Inkprint* l = inkprint_create(dir.path().c_str(), "");
    // No sync follows: release alone has to bring the records to disk. A thousand stay well below
    // the pool's default of 15000, so none is overwritten.
    for (int i = 0; i < 1000; ++i) inkprint_logf(l, "m", 3, "record %d", i);
    inkprint_release(l);
    const auto all = lines(read_file(dir / "inkprint-0.log"));
    ASSERT_EQ(all.size(), 1000u);
    EXPECT_NE(all.back().find("msg:record 999"), std::string::npos);
}

TEST(Logger, ThreadsEndWithinTheirTimeOuts) {
    TempDir dir;
    Inkprint l(dir.path(), "");
    EXPECT_TRUE(l.writing());
    inkprint_log(&l, "m", 3, "x");
    EXPECT_TRUE(l.stop());
    EXPECT_FALSE(l.writing());
    EXPECT_TRUE(l.stop());  // a second stop is harmless
}

// A writer thread held up before its pass, past the stop's join time-out:
// the logger's destruction waits for it, so it never passes through the
// freed object (the sanitizer build reports any such use).
namespace stalled {
std::mutex m;
std::condition_variable cv;
Inkprint* target = nullptr;
bool entered = false;
bool released = false;
bool left = false;
// Holds the target's writer: reports entered, then waits for released, but two seconds at most.
// The bound is needed because the test sets released only after the delete has returned, and the
// delete in turn waits for this thread. Other loggers' writers, and any that come after the
// release, go straight through.
void hook(Inkprint* logger) {
    std::unique_lock<std::mutex> g(m);
    if (logger != target || released) return;
    entered = true;
    cv.notify_all();
    cv.wait_for(g, std::chrono::seconds(2), [] { return released; });
    left = true;
}
}  // namespace stalled

TEST(Logger, DestructionWaitsForAWriterThatMissedItsTimeOut) {
    TempDir dir;
    auto* l = new Inkprint(dir.path(), "");
    inkprint_log(l, "m", 3, "before the stall");
    {
        // Taken before the target is set, so a writer that gets into the hook blocks on m until
        // the wait below gives it up.
        std::unique_lock<std::mutex> g(stalled::m);
        stalled::target = l;
        inkprintSetWriterPassHook(&stalled::hook);
        ASSERT_TRUE(stalled::cv.wait_for(g, std::chrono::seconds(10), [] { return stalled::entered; }));
    }
    delete l;  // the stop's join times out while the writer is held
    {
        // Not done before the held writer went on (at the hold's own bound).
        std::lock_guard<std::mutex> g(stalled::m);
        // Set by the hook on its way out. A delete that returned right after the join time-out
        // would find it still false.
        EXPECT_TRUE(stalled::left);
    }
    {
        std::lock_guard<std::mutex> g(stalled::m);
        // From here on the hook returns at once, even for a later logger that happens to be
        // allocated at the freed address.
        stalled::released = true;
        stalled::target = nullptr;
    }
    stalled::cv.notify_all();
    inkprintSetWriterPassHook(nullptr);
    EXPECT_TRUE(fileHas(dir / "inkprint-0.log", "msg:before the stall"));
}

TEST(Logger, OverflowBeforeTheFirstPassKeepsTheNewestRing) {
    TempDir dir;
    Created l("");  // pooling only
    inkprint_set_pool_size(l.logger, 10);
    // Records 0 to 24 go into ten slots, so when the writer first reads, the counter is 25 and the
    // oldest record held is 25 - 10 = 15.
    for (int i = 0; i < 25; ++i) inkprint_logf(l.logger, "m", 3, "r%d", i);
    inkprint_set_output_dir(l.logger, dir.path().c_str(), nullptr);
    inkprint_sync(l.logger);
    const auto all = lines(read_file(dir / "inkprint-0.log"));
    ASSERT_EQ(all.size(), 10u);
    EXPECT_NE(all.front().find("msg:r15"), std::string::npos);
    EXPECT_NE(all.back().find("msg:r24"), std::string::npos);
}

TEST(Logger, OutputAllLogs) {
    TempDir dir;
    Created l(dir.path());
    inkprint_log(l.logger, "m", 0, "core");
    inkprint_log(l.logger, "m", 1, "trace");
    inkprint_log(l.logger, "m", 4, "warn");
    EXPECT_EQ(inkprint_output_all_logs(l.logger, 0, (dir / "zero.txt").c_str()), 0);
    EXPECT_FALSE(fs::exists(dir / "zero.txt"));
    EXPECT_EQ(inkprint_output_all_logs(l.logger, 1, nullptr), 0);

    write_file(dir / "all.txt", "old content that is replaced\n");
    ASSERT_EQ(inkprint_output_all_logs(l.logger, 1, (dir / "all.txt").c_str()), 1);
    const auto all = lines(read_file(dir / "all.txt"));
    ASSERT_EQ(all.size(), 2u);
    // Trace is below the default output level of 3, yet it is here: that level holds back lines
    // from the log file, not records from the pool.
    EXPECT_NE(all[0].find("msg:trace"), std::string::npos);
    EXPECT_NE(all[1].find("msg:warn"), std::string::npos);
    inkprint_sync(l.logger);  // the copy takes nothing away from the writer
    EXPECT_TRUE(fileHas(dir / "inkprint-0.log", "msg:warn"));

    EXPECT_EQ(inkprint_output_all_logs(l.logger, 1, (dir / "missing/all.txt").c_str()), 0);
    EXPECT_EQ(inkprint_output_all_logs(l.logger, 1, "/dev/full"), 0);  // disk full
    write_file(dir / "precious.txt", "keep me");
    fs::create_symlink(dir / "precious.txt", dir / "link.txt");
    // The link must be refused before any truncation, otherwise the file it points to would
    // already be empty when the call fails.
    EXPECT_EQ(inkprint_output_all_logs(l.logger, 1, (dir / "link.txt").c_str()), 0);
    EXPECT_EQ(read_file(dir / "precious.txt"), "keep me");
}

TEST(Logger, MissingFolderPoolsWithoutWriting) {
    TempDir dir;
    Inkprint l(dir / "missing", "");
    EXPECT_FALSE(l.writing());
    inkprint_log(&l, "m", 3, "kept");
    // With no writer running, this must not use up the record, which is still needed for the copy
    // and for the folder set later.
    inkprint_sync(&l);
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_EQ(inkprint_output_all_logs(&l, 3, (dir / "all.txt").c_str()), 1);
    EXPECT_TRUE(fileHas(dir / "all.txt", "msg:kept"));
    fs::create_directory(dir / "missing");
    inkprint_set_output_dir(&l, (dir / "missing").c_str(), "");
    inkprint_sync(&l);
    EXPECT_TRUE(fileHas(dir / "missing/inkprint-0.log", "msg:kept"));
}

TEST(Logger, WriteFailuresLoseThatPassOnlyAndDoNotStick) {
    TempDir dir;
    Created l(dir.path());
    inkprint_log(l.logger, "m", 3, "first");
    inkprint_sync(l.logger);
    const auto size = fs::file_size(dir / "inkprint-0.log");
    // The file may not grow: writes fail as on a full disk.
    struct sigaction ignore {}, old {};
    // A write past the limit raises SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write fails with EFBIG instead.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit tight = was;
    // The limit is the present size, so not one more byte can be appended. Only the soft limit is
    // lowered, since an unprivileged process could not raise the hard one again.
    tight.rlim_cur = size;
    setrlimit(RLIMIT_FSIZE, &tight);
    inkprint_log(l.logger, "m", 3, "lost");
    inkprint_sync(l.logger);
    setrlimit(RLIMIT_FSIZE, &was);
    // Restored after the limit, so no write can meet the default action while the file may not
    // grow.
    sigaction(SIGXFSZ, &old, nullptr);
    inkprint_log(l.logger, "m", 3, "after");
    inkprint_sync(l.logger);
    const std::string text = read_file(dir / "inkprint-0.log");
    EXPECT_TRUE(fileHas(dir / "inkprint-0.log", "msg:first"));
    EXPECT_EQ(text.find("msg:lost"), std::string::npos);
    EXPECT_NE(text.find("msg:after"), std::string::npos);
}

TEST(Logger, ConsoleOutput) {
    TempDir dir;
    Created l("");
    struct Case {
        MmBool on;
        bool shown;
    } cases[] = {{MmTrue, true}, {2, false}, {MmFalse, false}};
    // Only the exact value MmTrue turns the output on. The cases share one logger, so 2, although
    // not zero, must also turn off what the first case turned on.
    for (const Case& c : cases) {
        inkprint_set_enabled_console_out(l.logger, c.on);
        testing::internal::CaptureStdout();
        inkprint_log(l.logger, "Con", 4, "shown");
        inkprint_log(l.logger, "Con", 2, "below the level");
        // The capture ends right after the calls, so the line has to be printed within
        // inkprint_log and not by a later pass.
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("_m:Con\tmsg:shown\n") != std::string::npos, c.shown) << c.on;
        EXPECT_EQ(out.find("below"), std::string::npos);
    }
}

TEST(DefaultLogger, SharedPooledAndResumable) {
    TempDir a, b;
    Inkprint* d = inkprint_get_logger();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d, inkprint_get_logger());
    inkprint_log(d, "m", 3, "before any folder");
    inkprint_set_output_dir(d, a.path().c_str(), nullptr);
    inkprint_sync(d);
    EXPECT_TRUE(fileHas(a / "inkprint-0.log", "msg:before any folder"));

    inkprint_release(d);  // stopped, still usable
    inkprint_log(d, "m", 3, "while stopped");
    inkprint_set_output_dir(d, b.path().c_str(), nullptr);
    inkprint_log(d, "m", 3, "resumed");
    EXPECT_TRUE(eventually([&] { return fileHas(b / "inkprint-0.log", "msg:resumed"); }));
    // Which folder gets the record logged while stopped is left open; what counts is that the
    // restart neither drops nor repeats it.
    EXPECT_EQ(count(read_file(a / "inkprint-0.log") + read_file(b / "inkprint-0.log"), "msg:while stopped"), 1u);
    inkprint_set_output_dir(d, "", nullptr);  // leave the default logger idle
    inkprint_release(d);
}

TEST(Logger, ManyThreadsLoseNothingWithinTheRing) {
    TempDir dir;
    Created l(dir.path());
    constexpr int kThreads = 8, kEach = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) inkprint_logf(l.logger, "m", 3, "t%d-%d", t, i);
        });
    for (auto& th : threads) th.join();
    inkprint_sync(l.logger);
    const std::string text = read_file(dir / "inkprint-0.log");
    // 8 times 1000 records fit into the default ring of 15000, so each must be there even if the
    // writer made no pass before the sync.
    EXPECT_EQ(lines(text).size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(count(text, "msg:t7-999\n"), 1u);
}

}  // namespace
