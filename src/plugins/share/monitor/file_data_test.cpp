// Whole-file reads and the replacing write of the plug-ins' data files.
#include "monitor/file_data.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>

#include "bridge/bridge_result.h"
#include "twtest/as_nobody.h"
#include "twtest/twtest.h"

namespace {

using tw7::Path;

// Answers the error's name and message joined by a blank, or an empty string when the work
// succeeds. An exception of another type passes through and fails the test.
std::string failureOf(std::function<void()> const& work) {
    try {
        work();
    } catch (BridgeResultError const& e) {
        return e.error.name + " " + e.error.message;
    }
    return "";
}

TEST(FileData, TextEndsAtTheFirstNulAndEmptyFilesAreRefused) {
    twtest::TempDir folder;
    std::string const file = folder.path() + "/a.txt";
    // The explicit length of 5 keeps the bytes from the NUL on; built from the literal alone, the
    // string would end at "AB".
    twtest::write_file(file, std::string("AB\0CD", 5));
    EXPECT_EQ(tw7::readTextFile(Path(file)), "AB");
    EXPECT_EQ(tw7::readFileData(Path(file)).size(), 5u);

    // Writing an empty text succeeds and leaves an empty file, which the readers then refuse, so
    // an empty text does not survive a round trip.
    tw7::writeTextFile(Path(file), "");
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    EXPECT_EQ(failureOf([&] { tw7::readTextFile(Path(file)); }), "InternalError File size is invalid.");
    EXPECT_EQ(failureOf([&] { tw7::readFileData(Path(folder.path() + "/none")); }), "FileIOError Failed to open file.");
    // One byte above the smaller limit is too much for the limited reader and still fine for the
    // ordinary one.
    twtest::write_file(file, std::string(tw7::kLimitedFileSize + 1, 'x'));
    EXPECT_EQ(failureOf([&] { tw7::readFileDataLimited(Path(file)); }), "InternalError File size is too large.");
    EXPECT_EQ(tw7::readFileData(Path(file)).size(), tw7::kLimitedFileSize + 1);
}

TEST(FileData, OnlyRegularFilesAreReadAndTheirSizeIsBounded) {
    twtest::TempDir folder;
    std::string const file = folder.path() + "/a.txt";
    twtest::write_file(file, "AB");
    std::string const fifo = folder.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The FIFO has no writer, so a blocking open would hang the test here. The last path holds a
    // NUL after the name of an existing file; cut at the NUL it would open and read that file
    // without complaint.
    for (std::string const& path : {std::string("."), std::string("/"), std::string("/etc"), folder.path(),
                                    fifo, std::string("/dev/zero"), file + std::string("\0x", 2)}) {
        EXPECT_EQ(failureOf([&] { tw7::readFileData(Path(path)); }), "FileIOError Failed to open file.") << path;
        EXPECT_EQ(failureOf([&] { tw7::readFileDataLimited(Path(path)); }), "FileIOError Failed to open file.")
            << path;
    }
    std::filesystem::resize_file(file, tw7::kMaxDataFileSize + 1);  // sparse: nothing is written
    EXPECT_EQ(failureOf([&] { tw7::readFileData(Path(file)); }), "InternalError File size is too large.");
}

TEST(FileData, WriteReplacesTheFileWholeOrNotAtAll) {
    twtest::TempDir folder;
    std::string const file = folder.path() + "/prefs.json";
    tw7::writeTextFile(Path(file), "first");
    ::chmod(file.c_str(), 0600);
    tw7::writeFileData(Path(file), {'s', 'e', 'c', 'o', 'n', 'd'});
    EXPECT_EQ(twtest::read_file(file), "second");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "a replaced file keeps its permissions";

    // In a missing folder neither a temporary file nor the target can be made, so the failure is
    // one of opening, not of writing.
    EXPECT_EQ(failureOf([&] { tw7::writeTextFile(Path(folder.path() + "/missing/x.json"), "x"); }),
              "FileIOError Failed to open file.");
    // A write that cannot complete (the name is a folder) keeps the old content
    // and leaves no temporary file behind.
    std::filesystem::create_directory(folder.path() + "/dir");
    // The temporary file can be made and filled here, but a rename cannot put a regular file over
    // a folder, so the failure comes at the last step.
    EXPECT_EQ(failureOf([&] { tw7::writeTextFile(Path(folder.path() + "/dir"), "x"); }),
              "FileIOError Failed to write file data.");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/dir"));
    size_t entries = 0;
    for ([[maybe_unused]] auto const& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    // The two entries are prefs.json and dir; a third would be a forgotten temporary file.
    EXPECT_EQ(entries, 2u);
    EXPECT_EQ(twtest::read_file(file), "second");

    // The temporary file's name does not grow with the file's: a name as long
    // as the file system takes is written, new and over an older file.
    std::string const longest = folder.path() + "/" + std::string(255, 'n');
    for (char const* text : {"new", "newer"}) {
        EXPECT_EQ(failureOf([&] { tw7::writeTextFile(Path(longest), text); }), "") << text;
        EXPECT_EQ(twtest::read_file(longest), text);
    }
}

// What an ordinary user's write leaves at the name, as the account 65534 in a
// child process: folder and file modes do not bind root. "Closed" is a folder
// of the user's own that takes no new file (0555), where an existing regular
// file is written in place; "open" is one that does (0755).
TEST(FileData, AUserReplacesOnlyAFileItMayWriteAndInPlaceWhereTheFolderTakesNoNewFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
    using Writer = void (*)(Path const&, std::vector<uint8_t> const&);
    // What stands at the target's name before the write.
    enum class At { File, Link, Fifo, Nothing };
    std::string const kOpen = "FileIOError Failed to open file.";
    std::string const kWrite = "FileIOError Failed to write file data.";
    // The old text is the longer one, so an in-place write that did not shorten the file would
    // leave a visible tail of it.
    std::string const kOld = "old content, longer than the new";
    std::string const kNew = "new content";
    // The defaults describe a user's own 0644 file in a closed folder, successfully written in
    // place. Each case names only what differs from that. The fields inPlace and after are
    // compared only when the write is expected to succeed.
    struct Case {
        char const* name;
        Writer write = &tw7::writeFileData;
        At at = At::File;
        mode_t folder = 0555;  // with the sticky bit a folder of root's, else of the user's own
        mode_t mode = 0644;
        bool rootsFile = false;
        bool asRoot = false;
        rlim_t limit = 0;  // the largest file the writer may make, when not 0
        std::string answer = {};  // empty: written
        bool inPlace = true;
        mode_t after = 0644;
    } const cases[] = {
        {.name = "its file in a closed folder"},
        {.name = "its set-id program in a closed folder, which the write makes plain", .mode = 06755, .after = 0755},
        {.name = "its read-only file in a closed folder", .mode = 0444, .answer = kOpen},
        {.name = "a link to its file elsewhere in a closed folder", .at = At::Link, .answer = kOpen},
        {.name = "a FIFO in a closed folder", .at = At::Fifo, .answer = kOpen},
        {.name = "nothing in a closed folder", .at = At::Nothing, .answer = kOpen},
        {.name = "root's file in root's sticky folder", .folder = 01755, .mode = 0666, .rootsFile = true,
         .answer = kOpen},
        {.name = "its file in root's sticky folder", .folder = 01755},
        {.name = "an owner-only write onto its file in a closed folder", .write = &tw7::writeOwnerOnlyFileData,
         .answer = kOpen},
        {.name = "a write cut short in a closed folder", .limit = 4, .answer = kWrite},
        {.name = "its read-only file in an open folder", .folder = 0755, .mode = 0444, .answer = kOpen},
        {.name = "its file in an open folder", .folder = 0755, .inPlace = false},
        {.name = "an owner-only write onto its read-only file in an open folder",
         .write = &tw7::writeOwnerOnlyFileData, .folder = 0755, .mode = 0444, .inPlace = false, .after = 0600},
        {.name = "root onto a read-only file in an open folder", .folder = 0755, .mode = 0444, .asRoot = true,
         .inPlace = false, .after = 0444},
    };
    // The writer may run in a child process that can hand back only an exit code, so the answer
    // travels as its index in this list. Index 3 stands for an unlisted answer and also for a
    // limit that could not be set.
    std::vector<std::string> const answers = {"", kOpen, kWrite, "another answer"};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        twtest::TempDir tmp;
        // The other account needs search permission on the parent to reach anything below it; 0711
        // grants that without letting it list the folder.
        ASSERT_EQ(::chmod(tmp.path().c_str(), 0711), 0);
        uid_t const user = twtest::kNobody;
        std::string const folder = tmp / "folder";
        std::string const target = folder + "/data.json";
        std::string const elsewhere = tmp / "elsewhere.json";
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        // The sticky bit limits who may replace a file by who owns the file and the folder, so
        // these cases need a folder that is not the user's.
        bool const sticky = (c.folder & S_ISVTX) != 0;
        ASSERT_EQ(::chown(folder.c_str(), sticky ? 0 : user, sticky ? 0 : user), 0);
        if (c.at == At::File) {
            twtest::write_file(target, kOld);
            // Owner first: a change of owner clears the set-id bits.
            ASSERT_EQ(::chown(target.c_str(), c.rootsFile ? 0 : user, c.rootsFile ? 0 : user), 0);
            ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        } else if (c.at == At::Link) {
            // The linked file lies outside the closed folder and is writable by the user. Only the
            // refusal to follow the link protects it, which the last check of the loop confirms.
            twtest::write_file(elsewhere, kOld);
            ASSERT_EQ(::chown(elsewhere.c_str(), user, user), 0);
            ASSERT_EQ(::symlink(elsewhere.c_str(), target.c_str()), 0);
            // lchown changes the link itself, where chown would follow it to the file behind.
            ASSERT_EQ(::lchown(target.c_str(), user, user), 0);
        } else if (c.at == At::Fifo) {
            ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
            ASSERT_EQ(::chown(target.c_str(), user, user), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), c.folder), 0);
        struct stat before {};
        // lstat looks at the name itself, so a link is recorded as a link and its inode can be
        // compared later.
        bool const existed = ::lstat(target.c_str(), &before) == 0;

        auto const write = [&] {
            // Exceeding the file size limit raises SIGXFSZ, which by default ends the process.
            // With the signal ignored the write call fails instead and the error can be observed.
            // The case with a limit runs in the child, so the lowered limit does not reach the
            // test process.
            if (c.limit != 0) {
                ::signal(SIGXFSZ, SIG_IGN);
                rlimit const limit{c.limit, c.limit};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
            }
            std::string const answer = failureOf([&] { c.write(Path(target), {kNew.begin(), kNew.end()}); });
            auto const found = std::find(answers.begin(), answers.end(), answer);
            // An answer not in the list is found at position 4 and is brought down to 3, the last
            // valid index.
            return static_cast<int>(std::min(found - answers.begin(), std::ptrdiff_t(3)));
        };
        // Root's case runs directly in the test process; the others give up their rights in a
        // child, so the test itself stays root.
        int const code = c.asRoot ? write() : twtest::exit_code_as_nobody(write);
        ::chmod(folder.c_str(), 0755);
        // A negative code is no index, so the case has to stop before it is cast and used as one.
        ASSERT_GE(code, 0);
        EXPECT_EQ(answers[static_cast<size_t>(code)], c.answer);

        struct stat after {};
        // A write must neither create a file where there was none nor remove the one that was
        // there. This holds because no case expects success at an empty name.
        ASSERT_EQ(::lstat(target.c_str(), &after) == 0, existed);
        size_t entries = 0;
        for ([[maybe_unused]] auto const& entry : std::filesystem::directory_iterator(folder)) ++entries;
        EXPECT_EQ(entries, existed ? 1u : 0u) << "a temporary file stayed behind";
        if (!existed) continue;
        if (c.answer.empty()) {
            EXPECT_EQ(twtest::read_file(target), kNew);
            // The inode tells the two ways of writing apart: writing in place keeps it, while a
            // rename brings in the temporary file's own.
            EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
            // The mask covers the set-id and sticky bits as well, so the program with mode 06755
            // has to come out as 0755.
            EXPECT_EQ(after.st_mode & 07777, c.after);
            if (c.inPlace) {
                EXPECT_EQ(after.st_uid, before.st_uid);
            }
            continue;
        }
        // Refused, or written in place as far as the write went.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (c.at == At::File) {
            // With a limit of 4 the file holds just "new ", the part that got through, since
            // in-place writing has no old copy to return to. In the refused cases the old content
            // must be whole.
            EXPECT_EQ(twtest::read_file(target), c.limit ? kNew.substr(0, c.limit) : kOld);
        }
        if (c.at == At::Link) {
            EXPECT_EQ(twtest::read_file(elsewhere), kOld);
        }
    }
}

}  // namespace
