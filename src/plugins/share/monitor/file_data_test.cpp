// Whole-file reads and the replacing write of the plug-ins' data files.
#include "monitor/file_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "bridge/bridge_result.h"
#include "twtest/twtest.h"

namespace {

using tw7::Path;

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
    twtest::write_file(file, std::string("AB\0CD", 5));
    EXPECT_EQ(tw7::readTextFile(Path(file)), "AB");
    EXPECT_EQ(tw7::readFileData(Path(file)).size(), 5u);

    tw7::writeTextFile(Path(file), "");
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    EXPECT_EQ(failureOf([&] { tw7::readTextFile(Path(file)); }), "InternalError File size is invalid.");
    EXPECT_EQ(failureOf([&] { tw7::readFileData(Path(folder.path() + "/none")); }), "FileIOError Failed to open file.");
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

    EXPECT_EQ(failureOf([&] { tw7::writeTextFile(Path(folder.path() + "/missing/x.json"), "x"); }),
              "FileIOError Failed to open file.");
    // A write that cannot complete (the name is a folder) keeps the old content
    // and leaves no temporary file behind.
    std::filesystem::create_directory(folder.path() + "/dir");
    EXPECT_EQ(failureOf([&] { tw7::writeTextFile(Path(folder.path() + "/dir"), "x"); }),
              "FileIOError Failed to write file data.");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/dir"));
    size_t entries = 0;
    for ([[maybe_unused]] auto const& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 2u);
    EXPECT_EQ(twtest::read_file(file), "second");
}

}  // namespace
