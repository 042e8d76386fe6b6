/*
 * Runs the reset tool against a simulated set of monitors and a temporary data folder. The fixture
 * loads a JSON world into the simulator, fills three data folders with files and drives the whole
 * dialogue through string streams, with a fake host giving the system's answers. The tests then
 * compare the printed text, the exit code, what is left on disk, the records the simulator stored
 * and the number and order of library calls. The simulator's functions take no handle, so its
 * state is shared: worlds and faults have to be set before the run they are meant for.
 */
#include "reset.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "messages.h"
#include "stored_record.h"
#include "twsim/twsim.h"
#include "twtest/twtest.h"

namespace {

using twreset::test_support::storedRecord;
namespace stdfs = std::filesystem;
using twreset::Message;
using twreset::messageText;

// Plain fields hold the system's answers, so a test changes one and the next run sees it.
class FakeHost final : public twreset::Host {
public:
    bool running = false;
    std::string language = "en";
    // SetUp points this into the temporary directory; an empty string means that the folder can't
    // be found.
    std::string base;
    bool applicationRunning() override { return running; }
    std::string localeLanguage() override { return language; }
    std::string commonDataFolder() override { return base; }
};

// Two resettable monitors among ones the tool must leave alone.
constexpr char kWorld[] = R"({"monitors":[
  {"product":"TW2740X","serial":"00000001","settings":{"calibrationDataSlots":[512,3]}},
  {"product":"XY1000","serial":"00000002","settings":{"calibrationDataSlots":[512,3]}},
  {"product":"TW2450L","serial":"00000003","settings":{"calibrationDataSlots":[512,3]}},
  {"product":"TZ3100","serial":"00000004"},
  {"product":"ATX27","serial":"00000005","settings":{"calibrationDataSlots":[16,2]}},
  {"product":"TW2440","serial":"00000006","settings":{"calibrationDataSlots":[0,2]}}
]})";

// Takes the expected wording from the tool's own table, so the tests check which message appears
// and not how it is phrased.
std::string text(Message m, std::string const& language = "en") { return messageText(m, language); }

class Reset : public ::testing::Test {
protected:
    // Tests that loop over cases call this again to refill what the last case emptied. It adds and
    // overwrites files but removes nothing, so a case has to clean up whatever else it put there.
    void SetUp() override {
        load(kWorld);
        host_.base = dir_ / "common";
        // One file lies at the top and one two levels down, so emptying a folder has to recurse.
        for (char const* name : {"db", "db.0", "cache"}) {
            twtest::write_file(data(name) + "/file.bin", "x");
            twtest::write_file(data(name) + "/sub/deeper/file.bin", "y");
        }
    }
    // A failed ASSERT leaves only this function. Under SetUp the framework then skips the test
    // body, but a test that calls load itself runs on, marked as failed.
    static void load(char const* world) {
        char error[256] = {};
        ASSERT_EQ(tws_load_text(world, error, sizeof error), 0) << error;
        tws_clear_faults();
    }
    std::string data(std::string const& name) const { return host_.base + "/Mirelo/Tintwise 7/" + name; }
    // The directory check comes first because is_empty throws on a path that doesn't exist; a
    // missing folder is therefore simply false.
    static bool isEmptyFolder(std::string const& path) {
        return stdfs::is_directory(path) && stdfs::is_empty(path);
    }
    bool untouched(std::string const& name) const { return stdfs::exists(data(name) + "/sub/deeper/file.bin"); }
    // The dialogue's output; its exit code is kept in exitCode_.
    std::string run(std::string const& input) {
        std::istringstream in(input);
        std::ostringstream out;
        exitCode_ = twreset::run(in, out, host_);
        return out.str();
    }
    // Starts as neither of the tool's exit codes, so a check made without a run fails.
    int exitCode_ = -1;
    static uint64_t calls(char const* f) { return tws_call_count(f); }
    // Gives the arguments of the latest call as the text of a JSON array. The zeroed buffer makes
    // the result an empty string if nothing is written to it.
    static std::string lastArgs(char const* f) {
        char buffer[1024] = {};
        tws_last_args(f, buffer, sizeof buffer);
        return buffer;
    }

    twtest::TempDir dir_;
    FakeHost host_;
};

// Family codes match anywhere in the name but with exact case: Q-TZ passes and tw2740x does not.
// Exclusion needs the whole name, so TW2450L is excluded while TW2450LX is not.
TEST(Models, FamilyCodesAnywhereAndExcludedModelsExactly) {
    struct Case {
        char const* product;
        bool family, excluded;
    } const cases[] = {
        {"TW2740X", true, false}, {"ATX27", true, false}, {"Q-TZ", true, false}, {"XY1000", false, false},
        {"tw2740x", false, false}, {"TW2450L", true, true}, {"TW2450LX", true, false}, {"", false, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(twreset::inSupportedFamily(c.product), c.family);
        EXPECT_EQ(twreset::isExcludedModel(c.product), c.excluded);
    }
}

TEST_F(Reset, ListsOnlyResettableMonitorsInOrderAndCancelTouchesNothing) {
    std::string const shown = run("\n");
    // Two of the six remain, in the world's order: XY1000 is of no supported family, TW2450L is
    // excluded, TZ3100 states no slots and TW2440 has slots of 0 bytes.
    EXPECT_EQ(shown, "TW2740X(00000001)\nATX27(00000005)\n" + text(Message::Detected) + "\n");
    for (char const* name : {"db", "db.0", "cache"}) EXPECT_TRUE(untouched(name)) << name;
    EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 0u);
    EXPECT_EQ(calls("MmCtrlReset"), 0u);
    EXPECT_EQ(calls("MmCtrlRelease"), 0u);
}

// The first line has to be exactly one letter, with or without a line end. "Y\r\n" cancels because
// the carriage return stays part of the line, and "n\nY\n" cancels because the second line isn't
// taken as the answer.
TEST_F(Reset, OnlyALoneYOrYContinues) {
    struct Case {
        std::string input;
        bool continues;
    } const cases[] = {
        {"Y\n", true}, {"y\n", true}, {"Y", true}, {"\n", false}, {"", false}, {"YES\n", false},
        {"Yy\n", false}, {" Y\n", false}, {"Y \n", false}, {"n\nY\n", false}, {"Y\r\n", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        // A case that continues empties the folders, so they are filled again for the next one.
        SetUp();
        std::string const shown = run(c.input);
        EXPECT_EQ(untouched("db"), !c.continues);
        EXPECT_EQ(shown.find(text(Message::Completed)) != std::string::npos, c.continues);
        EXPECT_EQ(exitCode_, 0);  // a reset and a cancel alike
    }
}

TEST_F(Reset, FullRunEmptiesTheFoldersThenBlanksAndResetsEachMonitor) {
    std::string const shown = run("Y\n\n");
    EXPECT_EQ(shown, "TW2740X(00000001)\nATX27(00000005)\n" + text(Message::Detected) + "\n" +
                         text(Message::Completed) + "\n");
    for (char const* name : {"db", "db.0", "cache"}) EXPECT_TRUE(isEmptyFolder(data(name))) << name;

    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(storedRecord("00000001", "TW2740X", "calibrationData." + std::to_string(slot)),
                  std::vector<uint8_t>(512, 0xFF));
    // The monitor has slots 0 to 2; an empty result shows that nothing was written past the last
    // one.
    EXPECT_TRUE(storedRecord("00000001", "TW2740X", "calibrationData.3").empty());
    for (int slot = 0; slot < 2; ++slot)
        EXPECT_EQ(storedRecord("00000005", "ATX27", "calibrationData." + std::to_string(slot)),
                  std::vector<uint8_t>(16, 0xFF));
    // Index 7 is the last digit of the serial and picks the product that goes with it.
    for (auto const* skipped : {"00000002", "00000003"})
        EXPECT_TRUE(storedRecord(skipped, skipped[7] == '2' ? "XY1000" : "TW2450L", "calibrationData.0").empty());

    // Three slots of the first monitor and two of the second make five writes; each monitor is
    // reset once, and the library is released once for the whole run.
    EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 5u);
    EXPECT_EQ(calls("MmCtrlReset"), 2u);
    EXPECT_EQ(lastArgs("MmCtrlReset"), R"(["00000005","ATX27",0])");
    EXPECT_EQ(lastArgs("MmCtrlFSSetCalDataData"), R"(["00000005","ATX27",1,"ptr",16])");
    EXPECT_EQ(calls("MmCtrlRelease"), 1u);

    char sequence[65536] = {};
    tws_call_sequence(sequence, sizeof sequence);
    // From here on this string hides the fixture's calls(), so checks of call counts belong above
    // this line.
    std::string calls = sequence;
    // Writes of one monitor, its reset, then the next monitor; release last.
    size_t const firstReset = calls.find("\"MmCtrlReset\"");
    // The names are searched with their quotes, so a longer function name that contains one of
    // them can't match.
    size_t const lastReset = calls.rfind("\"MmCtrlReset\"");
    EXPECT_NE(firstReset, lastReset);
    EXPECT_EQ(twtest::count(calls.substr(0, firstReset), "\"MmCtrlFSSetCalDataData\""), 3u);
    EXPECT_EQ(twtest::count(calls.substr(firstReset, lastReset - firstReset), "\"MmCtrlFSSetCalDataData\""), 2u);
    // rfind returns npos, the largest value, for a name that is absent, so this line relies on the
    // release count checked above.
    EXPECT_GT(calls.rfind("\"MmCtrlRelease\""), lastReset);
}

TEST_F(Reset, WithOnlyExcludedMonitorsTheDataIsStillResetAndNoMonitorTouched) {
    // Both monitors have usable slots, so only their names can keep them out.
    load(R"({"monitors":[{"product":"TW2450L","serial":"00000003","settings":{"calibrationDataSlots":[512,3]}},
                         {"product":"TX3150L","serial":"00000007","settings":{"calibrationDataSlots":[512,3]}}]})");
    EXPECT_EQ(run("y\n"), text(Message::NoMonitor) + "\n" + text(Message::Completed) + "\n");
    for (char const* name : {"db", "db.0", "cache"}) EXPECT_TRUE(isEmptyFolder(data(name))) << name;
    EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 0u);
    EXPECT_EQ(calls("MmCtrlReset"), 0u);
}

TEST_F(Reset, MonitorsWhoseNamesOrSizesCannotBeReadAreLeftOut) {
    // Each time the first monitor's answer fails, so only the other resettable one is left.
    for (char const* function : {"MmCtrlGetSerialProduct", "MmCtrlFSGetCalDataSize"}) {
        SCOPED_TRACE(function);
        tws_clear_faults();
        tws_inject(function, static_cast<int32_t>(0x80000000), 1);
        EXPECT_EQ(run("\n"), "ATX27(00000005)\n" + text(Message::Detected) + "\n");
        // All six monitors are still asked: one failed answer drops that monitor and doesn't end
        // the search.
        EXPECT_EQ(calls(function), 6u);
    }
}

TEST_F(Reset, AMissingDatabaseFolderIsNoFailure) {
    stdfs::remove_all(data("db"));
    EXPECT_NE(run("Y\n").find(text(Message::Completed)), std::string::npos);
    EXPECT_FALSE(stdfs::exists(data("db")));
    EXPECT_TRUE(isEmptyFolder(data("db.0")));
    // Even with the base folder itself gone, every folder counts as already empty. An empty base
    // string is different and fails the step.
    stdfs::remove_all(host_.base);
    EXPECT_NE(run("Y\n").find(text(Message::Completed)), std::string::npos);
}

TEST_F(Reset, ApplicationRunningStopsBeforeAnything) {
    host_.running = true;
    // The confirmation is already waiting in the input, yet the run ends before reading it or
    // searching for monitors.
    EXPECT_EQ(run("Y\n"), text(Message::ApplicationRunning) + "\n");
    EXPECT_EQ(exitCode_, 1);
    EXPECT_TRUE(untouched("db"));
    EXPECT_EQ(calls("MmCtrlFind"), 0u);
}

TEST_F(Reset, AFailedSlotStopsAtThatMonitorAndReleases) {
    tws_inject("MmCtrlFSSetCalDataData", static_cast<int32_t>(0x80000000), 1);
    // Uses its own stream instead of the fixture's run(), because the test looks at how much input
    // is left afterwards.
    std::istringstream in("Y\nrest");
    std::ostringstream out;
    EXPECT_EQ(twreset::run(in, out, host_), 1);
    EXPECT_EQ(out.str(), "TW2740X(00000001)\nATX27(00000005)\n" + text(Message::Detected) + "\n" +
                             "Failed to delete the data in TW2740X(00000001). Press any Enter to quit.\n");
    EXPECT_EQ(in.get(), 'e');  // one character read to keep the window
    // The first write fails, so the other two slots, the reset of this monitor and the whole
    // second monitor are skipped; the release still happens.
    EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 1u);
    EXPECT_EQ(calls("MmCtrlReset"), 0u);
    EXPECT_EQ(calls("MmCtrlRelease"), 1u);
    // The folders come before the monitors, so they are already empty when the write fails.
    for (char const* name : {"db", "db.0", "cache"}) EXPECT_TRUE(isEmptyFolder(data(name))) << name;
}

TEST_F(Reset, FolderFailuresStopBeforeTheMonitors) {
    struct Case {
        std::string spoil;  // made a link to an outside folder
        Message message;
        bool cacheEmptied;
    } const cases[] = {
        {"db", Message::DatabaseFailed, false},
        {"db.0", Message::DatabaseFailed, false},
        {"cache", Message::CacheFailed, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.spoil);
        SetUp();
        tws_clear_faults();
        std::string const outside = dir_ / "outside";
        twtest::write_file(outside + "/keep.bin", "k");
        stdfs::remove_all(data(c.spoil));
        // A link in the folder's own place makes emptyDataFolder refuse, which fails the step and
        // leaves the outside file alone.
        stdfs::create_directory_symlink(outside, data(c.spoil));
        std::string const shown = run("Y\n");
        EXPECT_NE(shown.find(text(c.message) + "\n"), std::string::npos) << shown;
        EXPECT_EQ(exitCode_, 1);
        EXPECT_EQ(shown.find(text(Message::Completed)), std::string::npos);
        EXPECT_TRUE(stdfs::exists(outside + "/keep.bin"));
        // A database failure stops before the cache is reached. In the cache case the path is now
        // a link to a folder without sub/deeper, so untouched() is false there.
        EXPECT_EQ(untouched("cache"), c.message == Message::DatabaseFailed);
        EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 0u);
        EXPECT_EQ(calls("MmCtrlRelease"), 0u);
        // Removes the link and not its target; otherwise the next SetUp would write through it
        // into the outside folder.
        stdfs::remove(data(c.spoil));
    }
}

TEST_F(Reset, NoBaseFolderFailsTheDatabaseStep) {
    host_.base = "";
    EXPECT_NE(run("Y\n").find(text(Message::DatabaseFailed)), std::string::npos);
    EXPECT_EQ(exitCode_, 1);
}

TEST_F(Reset, JapaneseWhenTheLanguageIsExactlyJa) {
    host_.language = "ja";
    EXPECT_EQ(run("\n"), "TW2740X(00000001)\nATX27(00000005)\n" + text(Message::Detected, "ja") + "\n");
    EXPECT_NE(text(Message::Detected, "ja"), text(Message::Detected));
    // A language that doesn't match exactly gets the English text.
    EXPECT_EQ(text(Message::Detected, "ja-JP"), text(Message::Detected));
    EXPECT_EQ(twreset::monitorFailedText("TW2740X(00000001)", "ja"),
              "TW2740X(00000001)内のデータ削除に失敗しました。終了するにはEnterキーを押してください。");
}

// The folders' contents go; nothing a link inside points at does.
TEST(DataFolders, LinksInsideAreRemovedAsLinksAndLinksOnTheWayRefuse) {
    twtest::TempDir dir;
    std::string const base = dir / "base";
    std::string const db = base + "/Mirelo/Tintwise 7/db";
    std::string const outside = dir / "outside";
    twtest::write_file(outside + "/keep.bin", "k");
    twtest::write_file(outside + "/sub/keep.bin", "k");
    twtest::write_file(db + "/sub/file.bin", "x");
    stdfs::create_directory_symlink(outside, db + "/to-outside");
    stdfs::create_directory_symlink(outside + "/sub", db + "/sub/nested-link");
    stdfs::create_symlink(outside + "/keep.bin", db + "/file-link");
    // exists() follows links and reports this one as absent, so the emptying has to look at the
    // entry itself for the folder to end up empty.
    stdfs::create_symlink(dir / "nowhere", db + "/dangling");

    ASSERT_TRUE(twreset::emptyDataFolder(base, "db"));
    EXPECT_TRUE(stdfs::is_directory(db));
    EXPECT_TRUE(stdfs::is_empty(db));
    EXPECT_TRUE(stdfs::exists(outside + "/keep.bin"));
    EXPECT_TRUE(stdfs::exists(outside + "/sub/keep.bin"));

    // A linked base is fine (a relocated data folder); a link below it is not.
    stdfs::create_directory_symlink(base, dir / "linked-base");
    twtest::write_file(db + "/file.bin", "x");
    EXPECT_TRUE(twreset::emptyDataFolder(dir / "linked-base", "db"));
    EXPECT_TRUE(stdfs::is_empty(db));

    std::string const other = dir / "other";
    twtest::write_file(other + "/Tintwise 7/db/keep.bin", "k");
    stdfs::remove_all(base + "/Mirelo");
    // The path still leads to a real db folder with a file in it, so only the link in the middle
    // can cause the refusal.
    stdfs::create_directory_symlink(other, base + "/Mirelo");
    EXPECT_FALSE(twreset::emptyDataFolder(base, "db"));
    EXPECT_TRUE(stdfs::exists(other + "/Tintwise 7/db/keep.bin"));

    // A file where the folder should be can't be emptied; bad names never reach the disk.
    stdfs::remove(base + "/Mirelo");
    twtest::write_file(db, "not a folder");
    EXPECT_FALSE(twreset::emptyDataFolder(base, "db"));
    // Joined to the path, "" and "." would mean the parent of the data folders, ".." the folder
    // above that, and "a/b" something deeper than one level.
    for (char const* name : {"", "..", ".", "a/b"}) EXPECT_FALSE(twreset::emptyDataFolder(base, name)) << name;
}

// Keeps one file from being removed by this process: a read-only folder for
// a user, the immutable flag for root. False where neither can be had.
class Pinned {
public:
    // Removing a name needs write access to its folder, not to the file, so a user pins through
    // the folder. Root isn't held back by permission bits and needs the flag on the file.
    explicit Pinned(std::string const& file) : file_(file), folder_(stdfs::path(file).parent_path()) {
        if (::geteuid() != 0) {
            // Reading and entering stay allowed, so the folder can be listed and it is the removal
            // that fails.
            stdfs::permissions(folder_, stdfs::perms::owner_read | stdfs::perms::owner_exec);
            pinned_ = true;
            return;
        }
        pinned_ = setImmutable(true);
    }
    // Undoes the pin so that the temporary directory can be deleted. As a local of the test, the
    // object goes before the fixture's dir_ does.
    ~Pinned() {
        if (!pinned_) return;
        if (::geteuid() != 0)
            stdfs::permissions(folder_, stdfs::perms::owner_all);
        else
            setImmutable(false);
    }
    explicit operator bool() const { return pinned_; }

private:
    // Reads the flags, changes one bit and writes them back, so the others are kept. False when
    // the file can't be opened or the file system refuses either request.
    bool setImmutable(bool on) {
        int const fd = ::open(file_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    std::string file_, folder_;
    bool pinned_ = false;
};

TEST_F(Reset, AnEntryThatCannotBeRemovedFailsTheStep) {
    // The pinned file gets a folder of its own, so the rest of db stays removable.
    twtest::write_file(data("db") + "/sub/pinned/file.bin", "x");
    Pinned pinned(data("db") + "/sub/pinned/file.bin");
    if (!pinned) GTEST_SKIP() << "no way to pin a file here";
    EXPECT_NE(run("Y\n").find(text(Message::DatabaseFailed)), std::string::npos);
    EXPECT_TRUE(stdfs::exists(data("db") + "/sub/pinned/file.bin"));
    // db is emptied first, and its failure ends the run before the other folders and the monitors.
    EXPECT_TRUE(untouched("db.0"));
    EXPECT_TRUE(untouched("cache"));
    EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 0u);
}

}  // namespace
