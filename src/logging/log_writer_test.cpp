/*
 * Runs both file writers against real temporary folders and checks the files they leave. Tests
 * store records with logAt, call write() for a pass and then read names, sizes and contents back.
 * The size writer's rotation tests depend on exact line lengths, which messageFor provides; the
 * date writer's depend on FixedTime for the day that open() picks, while records carry their own
 * dates. The last test hands the position from one writer to the other over a common pool.
 */
#include "log_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include <twtest/twtest.h>

namespace {

using twtest::read_file;
using twtest::TempDir;
using twtest::write_file;
namespace fs = std::filesystem;

// Fixes the local time text for the scope (tool kit stub).
class FixedTime {
public:
    explicit FixedTime(const char* text) { set(text); }
    // The stub's text outlives the object, so the destructor blanks it for the next test. Scopes
    // must not nest, as the inner one would wipe the outer text.
    ~FixedTime() { mtk_time_set_local_time_iso_string_stub(""); }
    void set(const char* text) { mtk_time_set_local_time_iso_string_stub(text); }
};

void logAt(LogRecordPool& pool, const char* dateTime, int level, const std::string& message) {
    LogRecord r;
    std::strncpy(r.dateTime, dateTime, sizeof r.dateTime - 1);
    r.level = level;
    r.threadId = 1;
    r.module = "m";
    r.message = message;
    pool.store(r);
}

// One line of exactly `bytes` characters (the fixed part is 63 characters).
std::string messageFor(std::size_t bytes) { return std::string(bytes - 63, 'x'); }
const char* kDay1 = "20210715T235959.990+0900";

// Each pass writes one line of 150 bytes against a limit of 100, so each ends in a rotation that
// leaves file 0 empty.
TEST(SizeWriter, RotatesAfterAPassReachesTheLimit) {
    TempDir dir;
    LogRecordPool pool;
    inkprint::LogWriterImplSize w(dir.path(), "app");
    ASSERT_TRUE(w.open());
    w.setLimits(100, 5);
    for (int pass = 1; pass <= 5; ++pass) {
        // The pass number replaces the first x, so the length stays 150 and the file shows which
        // pass filled it.
        logAt(pool, kDay1, 3, messageFor(150) .replace(0, 1, std::to_string(pass)));
        w.write(pool, 3);
        EXPECT_EQ(fs::file_size(dir / "app-0.log"), 0u) << pass;
        EXPECT_EQ(read_file(dir / "app-1.log").size(), 150u);
        // Offset 62 is the first character of the message: 62 characters of fields stand before
        // it, and the newline at the end makes up the fixed 63.
        EXPECT_EQ(read_file(dir / "app-1.log")[62], '0' + pass) << "newest pass in file 1";
    }
    // Five files are numbers 0 to 4. After five passes files 1 to 4 hold passes 5, 4, 3 and 2, and
    // pass 1 is gone.
    EXPECT_FALSE(fs::exists(dir / "app-5.log"));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(read_file(dir / ("app-" + std::to_string(k) + ".log"))[62], '0' + (6 - k));
}

// Each row runs one pass in a fresh folder and compares existing plus written bytes with the
// limit: 0 + 150 stays below 300, 200 + 150 exceeds it. The empty name given to the writer makes
// the stem inkprint.
TEST(SizeWriter, LimitsAndFileCounts) {
    struct Case {
        const char* what;
        int limit, files;
        std::size_t existing;  // bytes already in file 0
        std::size_t written;   // one pass
        bool rotated;
    } cases[] = {
        {"below the limit", 300, 3, 0, 150, false},
        {"reopened file counts its size", 300, 3, 200, 150, true},
        {"limit 0 rotates an empty pass", 0, 3, 0, 0, true},
        {"one file keeps no older one", 100, 1, 0, 150, true},
        {"zero files behaves as one", 100, 0, 0, 150, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Has to exist before open(), which is where the writer picks up the size.
        if (c.existing) write_file(dir / "inkprint-0.log", std::string(c.existing, 'o'));
        LogRecordPool pool;
        inkprint::LogWriterImplSize w(dir.path(), "");
        ASSERT_TRUE(w.open()) << c.what;
        w.setLimits(c.limit, c.files);
        // messageFor subtracts 63 from an unsigned number, so 0 has to mean no record at all, not
        // a line of no bytes.
        if (c.written) logAt(pool, kDay1, 3, messageFor(c.written));
        w.write(pool, 3);
        const std::size_t current = fs::file_size(dir / "inkprint-0.log");
        EXPECT_EQ(current, c.rotated ? 0u : c.existing + c.written) << c.what;
        if (c.rotated && c.files >= 2) {
            EXPECT_EQ(fs::file_size(dir / "inkprint-1.log"), c.existing + c.written) << c.what;
        }
        // With fewer than two files the rotation deletes file 0 instead of moving it, so file 1
        // must not appear.
        if (c.files < 2) {
            EXPECT_FALSE(fs::exists(dir / "inkprint-1.log")) << c.what;
        }
    }
}

// A symbolic link under the writer's file name makes open() fail. The pass afterwards must change
// neither the target nor the link.
TEST(SizeWriter, NeverWritesThroughAPlantedLink) {
    TempDir dir;
    write_file(dir / "precious.txt", "keep me");
    fs::create_symlink(dir / "precious.txt", dir / "inkprint-0.log");
    LogRecordPool pool;
    inkprint::LogWriterImplSize w(dir.path(), "");
    EXPECT_FALSE(w.open());
    logAt(pool, kDay1, 3, "hello");
    w.write(pool, 3);
    EXPECT_EQ(read_file(dir / "precious.txt"), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir / "inkprint-0.log"));
}

// Joined with an empty folder the path would be /inkprint-0.log, hence the place that is checked.
TEST(SizeWriter, EmptyFolderWritesNothingAnywhere) {
    LogRecordPool pool;
    inkprint::LogWriterImplSize w("", "");
    EXPECT_FALSE(w.open());
    logAt(pool, kDay1, 3, "hello");
    w.write(pool, 3);
    EXPECT_FALSE(fs::exists("/inkprint-0.log"));
}

TEST(DateWriter, RecordsGoToTheFileOfTheirDay) {
    TempDir dir;
    FixedTime clock("20210715T235959.990+0900");
    LogRecordPool pool;
    inkprint::LogWriterImplDate w(dir.path(), "app");
    ASSERT_TRUE(w.open());
    logAt(pool, "20210715T235959.990+0900", 3, "late");
    // Moving the clock must not move the record: write() goes by the record's date, and today() is
    // read only in setOutput().
    clock.set("20210716T000000.040+0900");  // written after midnight
    w.write(pool, 3);
    logAt(pool, "20210716T000000.050+0900", 3, "early");
    w.write(pool, 3);
    EXPECT_NE(read_file(dir / "app-20210715.log").find("msg:late"), std::string::npos);
    EXPECT_EQ(read_file(dir / "app-20210715.log").find("early"), std::string::npos);
    EXPECT_NE(read_file(dir / "app-20210716.log").find("msg:early"), std::string::npos);
    EXPECT_EQ(w.currentDay(), "20210716");
}

// Four old files and the one open() creates make five dated files. Keeping 3 removes two; keeping
// 0 asks for five but stops at the current one. With the clock at 20210701 the current file sorts
// first, so nothing is removed although only 2 are to be kept.
TEST(DateWriter, PrunesOldestDatedFiles) {
    struct Case {
        const char* what;
        int kept;
        const char* today;
        std::vector<std::string> remaining;
    } cases[] = {
        {"three kept", 3, "20210715", {"app-20210713.log", "app-20210714.log", "app-20210715.log"}},
        {"zero kept removes all older", 0, "20210715", {"app-20210715.log"}},
        {"negative never prunes", -1, "20210715",
         {"app-20210711.log", "app-20210712.log", "app-20210713.log", "app-20210714.log", "app-20210715.log"}},
        {"clock set back stops at the current file", 2, "20210701",
         {"app-20210701.log", "app-20210711.log", "app-20210712.log", "app-20210713.log", "app-20210714.log"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const char* day : {"20210711", "20210712", "20210713", "20210714"})
            write_file(dir / (std::string("app-") + day + ".log"), "old\n");
        write_file(dir / "app-backup12.log", "not ours");  // stem + 13 characters, not a date
        write_file(dir / "other-20210701.log", "other stem");
        const std::string now = std::string(c.today) + "T120000.000+0900";
        FixedTime clock(now.c_str());
        LogRecordPool pool;
        inkprint::LogWriterImplDate w(dir.path(), "app");
        ASSERT_TRUE(w.open()) << c.what;
        // May follow open(), since the number is read only during a pass.
        w.setFilesKept(c.kept);
        w.write(pool, 3);  // a pass without records prunes as well
        std::vector<std::string> remaining;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            if (inkprint::isDatedFileName(name, "app")) remaining.push_back(name);
        }
        // directory_iterator promises no order, so the names are sorted before the comparison.
        std::sort(remaining.begin(), remaining.end());
        EXPECT_EQ(remaining, c.remaining) << c.what;
        EXPECT_TRUE(fs::exists(dir / "app-backup12.log")) << c.what;
        EXPECT_TRUE(fs::exists(dir / "other-20210701.log")) << c.what;
    }
}

// Each rejected name has one thing wrong: the day, the extension, the separator, the stem or a
// ninth digit. Apart from the last they have the right length and so get past the size test.
TEST(DateWriter, DatedFileNames) {
    struct Case {
        const char* name;
        bool dated;
    } cases[] = {
        {"app-20210715.log", true},   {"app-2021071x.log", false}, {"app-backup12.log", false},
        {"app-20210715.txt", false},  {"app_20210715.log", false}, {"app-202107150.log", false},
        {"apx-20210715.log", false},
    };
    for (const Case& c : cases) EXPECT_EQ(inkprint::isDatedFileName(c.name, "app"), c.dated) << c.name;
}

TEST(Writers, PositionCarriesOverSoNothingIsWrittenTwice) {
    TempDir dir;
    FixedTime clock("20210715T120000.000+0900");
    LogRecordPool pool;
    inkprint::LogWriterImplSize size(dir.path(), "app");
    ASSERT_TRUE(size.open());
    logAt(pool, "20210715T120000.000+0900", 3, "first");
    size.write(pool, 3);
    inkprint::LogWriterImplDate date(dir.path(), "app");
    ASSERT_TRUE(date.open());
    // Without this the date writer would start at 0, before the first record.
    date.setPosition(size.position());
    logAt(pool, "20210715T120000.000+0900", 3, "second");
    date.write(pool, 3);
    EXPECT_EQ(read_file(dir / "app-20210715.log").find("first"), std::string::npos);
    EXPECT_NE(read_file(dir / "app-20210715.log").find("msg:second"), std::string::npos);
}

}  // namespace
