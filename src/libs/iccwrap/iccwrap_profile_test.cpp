/*
 * Checks how profiles are created, opened, saved, copied out and closed, and what each failure
 * leaves behind in handles and on disk. The tests rely on the fixture starting with an empty
 * handle registry, which is why exact handle numbers can be expected, and on its directory for the
 * files. Several use the next handle number as evidence: if a new profile gets 1, the failed calls
 * before it registered nothing. The last test repeats saves as an unprivileged user, since file
 * modes do not hold root back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>

#include <twtest/as_nobody.h>
#include <twtest/fifo.h>

#include "iccwrap_test_util.h"

namespace iccwrap {
namespace {

using Lifecycle = test::IccTest;

TEST_F(Lifecycle, VersionIs1400) { EXPECT_EQ(IccWrapVersion(), 0x01040000u); }

TEST_F(Lifecycle, HandlesCountUpAndAreNotReusedUntilAllClose) {
  int32_t a = 0, b = 0, c = 0;
  ASSERT_EQ(IccProfCreate(&a), IccProfSuccess);
  ASSERT_EQ(IccProfCreate(&b), IccProfSuccess);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(IccProfClose(a), IccProfSuccess);
  EXPECT_EQ(IccProfClose(a), IccProfErrBadHandle);
  EXPECT_EQ(IccProfClose(0), IccProfErrBadHandle);
  // Handle 1 is free by now, yet the next number is 3: a stale handle keeps failing instead of
  // reaching another profile.
  ASSERT_EQ(IccProfCreate(&c), IccProfSuccess);
  EXPECT_EQ(c, 3);

  EXPECT_EQ(IccProfAllClose(), IccProfSuccess);
  uint32_t size;
  EXPECT_EQ(IccProfGetSize(b, &size), IccProfErrBadHandle);
  EXPECT_EQ(IccProfGetSize(c, &size), IccProfErrBadHandle);
  // Closing everything restarts the count, so 1 is given out a second time.
  ASSERT_EQ(IccProfCreate(&a), IccProfSuccess);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(IccProfCreate(nullptr), IccProfErrFailed);
}

TEST_F(Lifecycle, NullPointersComeBeforeTheHandle) {
  EXPECT_EQ(IccProfGetSize(99, nullptr), IccProfErrFailed);
  EXPECT_EQ(IccProfSave(99, nullptr), IccProfErrFailed);
  // With a usable path the handle is looked at next, and it fails before any file is created.
  EXPECT_EQ(IccProfSave(99, path("x.icc").c_str()), IccProfErrBadHandle);
  char buf[4];
  EXPECT_EQ(IccProfGetBytes(99, nullptr, 4), IccProfErrBadHandle);  // the handle first here
  EXPECT_EQ(IccProfGetBytes(99, buf, 4), IccProfErrBadHandle);
  EXPECT_EQ(IccProfGetBytes(create(), nullptr, 4), IccProfErrFailed);
  int32_t h;
  EXPECT_EQ(IccProfOpen(nullptr, &h), IccProfErrFailed);
  EXPECT_EQ(IccProfOpen(path("x.icc").c_str(), nullptr), IccProfErrFailed);
}

TEST_F(Lifecycle, SizeIsTheLastWrittenSizeAndBytesEqualTheFile) {
  int32_t h = create();
  uint32_t size = 99;
  ASSERT_EQ(IccProfGetSize(h, &size), IccProfSuccess);
  // The size is taken from the header, which holds zero until the profile is first written.
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(IccProfV2SetDESCtag(h, "sized"), IccProfSuccess);
  ASSERT_EQ(IccProfSave(h, path("p.icc").c_str()), IccProfSuccess);
  const auto file = readAll(path("p.icc"));
  ASSERT_EQ(IccProfGetSize(h, &size), IccProfSuccess);
  EXPECT_EQ(size, file.size());

  // One byte short: nothing is written, not even inside the buffer.
  std::vector<uint8_t> buf(size + 8, 0xAB);
  EXPECT_EQ(IccProfGetBytes(h, buf.data(), int32_t(size - 1)), IccProfErrFailed);
  EXPECT_EQ(buf, std::vector<uint8_t>(size + 8, 0xAB));
  EXPECT_EQ(IccProfGetBytes(h, buf.data(), 0), IccProfErrFailed);
  EXPECT_EQ(IccProfGetBytes(h, buf.data(), -5), IccProfErrFailed);

  // A buffer of exactly the profile's size is enough. The pattern byte right behind it must
  // survive, as checked below.
  ASSERT_EQ(IccProfGetBytes(h, buf.data(), int32_t(size)), IccProfSuccess);
  EXPECT_TRUE(std::equal(file.begin(), file.end(), buf.begin()));
  EXPECT_EQ(buf[size], 0xAB);
}

TEST_F(Lifecycle, OpenAndBytesRoundTrip) {
  int32_t h = create();
  ASSERT_EQ(IccProfV2SetDESCtag(h, "round trip"), IccProfSuccess);
  ASSERT_EQ(IccProfSave(h, path("p.icc").c_str()), IccProfSuccess);
  const auto file = readAll(path("p.icc"));

  int32_t opened = 0, fromBytes = 0;
  ASSERT_EQ(IccProfOpen(path("p.icc").c_str(), &opened), IccProfSuccess);
  ASSERT_EQ(IccProfCreateWithBytes(file.data(), uint32_t(file.size()), &fromBytes), IccProfSuccess);
  // Loading from a path and loading from memory must give the same profile: the same text, the
  // same size and the same bytes when written again.
  for (int32_t other : {opened, fromBytes}) {
    char text[64] = {};
    ASSERT_EQ(IccProfV2GetDESCtag(other, text), IccProfSuccess);
    EXPECT_STREQ(text, "round trip");
    uint32_t size = 0;
    IccProfGetSize(other, &size);
    EXPECT_EQ(size, file.size());
    EXPECT_EQ(bytesOf(other), file);
  }
}

TEST_F(Lifecycle, ForeignBytesLeaveAnOpenEmptyHandle) {
  // The fixed seed makes the noise the same on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::vector<uint8_t> noise(4096);
  for (auto& b : noise) b = uint8_t(rng());
  int32_t h = 0;
  EXPECT_EQ(IccProfCreateWithBytes(noise.data(), uint32_t(noise.size()), &h), IccProfErrFailed);
  // The call fails but has already given out a handle, which the caller must close.
  EXPECT_EQ(h, 1);
  uint32_t magic = 1, count = 1;
  EXPECT_EQ(IccProfGetMagic(h, &magic), IccProfSuccess);
  // A failed read does not leave the defaults standing: the signature is zero here, while the null
  // input below, which is never parsed, keeps the default one.
  EXPECT_EQ(magic, 0u);
  EXPECT_EQ(IccProfGetNumTag(h, &count), IccProfSuccess);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(IccProfClose(h), IccProfSuccess);

  int32_t h2 = 0;
  EXPECT_EQ(IccProfCreateWithBytes(nullptr, 10, &h2), IccProfErrFailed);
  EXPECT_EQ(h2, 2);  // registered before the bytes are looked at, default header
  EXPECT_EQ(IccProfGetMagic(h2, &magic), IccProfSuccess);
  // These are the characters acsp, the signature that ICC headers carry.
  EXPECT_EQ(magic, 0x61637370u);
  EXPECT_EQ(IccProfCreateWithBytes(noise.data(), 10, nullptr), IccProfErrFailed);
}

TEST_F(Lifecycle, OpenRefusesWhatIsNotAProfileWithoutAHandle) {
  // The first four bytes claim a size of 0x41414141, far more than the 300 present, so 300 bytes
  // are read and the parser refuses them. The empty file already fails at the size field, and the
  // directory for not being a regular file.
  writeAll(path("junk.icc"), std::vector<uint8_t>(300, 0x41));
  writeAll(path("empty.icc"), {});
  int32_t h = 0;
  EXPECT_EQ(IccProfOpen(path("junk.icc").c_str(), &h), IccProfErrFailed);
  EXPECT_EQ(IccProfOpen(path("empty.icc").c_str(), &h), IccProfErrFailed);
  EXPECT_EQ(IccProfOpen(path("missing.icc").c_str(), &h), IccProfErrFailed);
  EXPECT_EQ(IccProfOpen(dir_.c_str(), &h), IccProfErrFailed);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(create(), 1);  // no handle was used up
}

// Neither opener waits for a writer at a FIFO: both refuse it at once, as
// what is not a profile, and no handle is used up.
TEST_F(Lifecycle, BothOpenersRefuseAFifoAtOnce) {
  const std::string fifo = path("fifo.icc");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int32_t h = 0;
  IccProfSummary* summary = nullptr;
  const struct {
    const char* what;
    std::function<IccProfError()> call;
  } cases[] = {
      {"profile", [&] { return IccProfOpenUTF8(fifo.c_str(), &h); }},
      {"summary", [&] { return IccProfSummaryCreateUTF8(fifo.c_str(), &summary); }},
  };
  for (const auto& c : cases) {
    // Starts as success, so a call that never returned a result cannot pass the check for failure
    // below.
    IccProfError result = IccProfSuccess;
    EXPECT_TRUE(twtest::ends_without_fifo_partner(fifo, [&] { result = c.call(); })) << c.what;
    EXPECT_EQ(result, IccProfErrFailed) << c.what;
  }
  // The outputs keep their initial values, and the next profile still gets handle 1.
  EXPECT_EQ(h, 0);
  EXPECT_EQ(summary, nullptr);
  EXPECT_EQ(create(), 1);
}

TEST_F(Lifecycle, Utf8PathsOpenAndSave) {
  // The name mixes accented Latin and Japanese characters as UTF-8 bytes, plus a space, and has to
  // reach the file system unchanged.
  const std::string p = path("Profil \xC3\xA9t\xC3\xA9 \xE6\x97\xA5.icc");
  int32_t h = create(), opened = 0;
  ASSERT_EQ(IccProfSaveUTF8(h, p.c_str()), IccProfSuccess);
  ASSERT_EQ(IccProfOpenUTF8(p.c_str(), &opened), IccProfSuccess);
  EXPECT_EQ(bytesOf(opened), readAll(p));
}

TEST_F(Lifecycle, FailedSaveLeavesTheOldFileAndNoLitter) {
  int32_t h = create();
  ASSERT_EQ(IccProfSave(h, path("p.icc").c_str()), IccProfSuccess);
  const auto before = readAll(path("p.icc"));
  // A mode unlike the usual one for new files, so keeping it cannot be mistaken for a default.
  chmod(path("p.icc").c_str(), 0640);
  IccProfV2SetDESCtag(h, "changed");
  ASSERT_EQ(IccProfSave(h, path("p.icc").c_str()), IccProfSuccess);
  struct stat st{};
  stat(path("p.icc").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // a replaced file keeps its mode

  EXPECT_EQ(IccProfSave(h, path("no/such/dir/p.icc").c_str()), IccProfErrFailed);
  EXPECT_EQ(IccProfSave(h, ""), IccProfErrFailed);
  // One regular file means that neither the replacing save nor the failed ones left a temporary
  // file.
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
  // The content is that of the second, successful save; the failed saves after it went to other
  // paths.
  EXPECT_NE(readAll(path("p.icc")), before);
}

// What an ordinary user's save leaves at the name, as the account 65534 in a
// child process (mode bits do not bind root) and with no umask to hide a new
// file's mode. "Closed" is a folder of the user's own that takes no new file
// (0555), "open" one that does (0755).
TEST_F(Lifecycle, AUserSavesOverAFileItMayWriteAndInPlaceWhereTheFolderTakesNoNewFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
  // In the closed folder no temporary file can be made, so the save must write into the existing
  // file. The read-only file is refused even though the open folder would allow replacing it. A
  // name of 255 bytes leaves no room for a temporary name made by appending to it.
  const struct {
    const char* what;
    mode_t folder;
    mode_t mode;        // of the user's file at the name; 0: none there
    size_t nameLength;  // 255: as long as the file system takes
    IccProfError result;
    bool inPlace;
    mode_t after;
  } cases[] = {
      {"its file in a closed folder", 0555, 0644, 6, IccProfSuccess, true, 0644},
      {"its read-only file in an open folder", 0755, 0444, 6, IccProfErrFailed, true, 0444},
      {"a new file of the longest name", 0755, 0, 255, IccProfSuccess, false, 0644},
      {"its file of the longest name", 0755, 0640, 255, IccProfSuccess, false, 0640},
  };
  const int32_t h = create();
  const std::vector<uint8_t> profile = bytesOf(h);
  const std::vector<uint8_t> old(200, 0x41);
  // Lets the other user pass through the directory to the folders below without listing it.
  ASSERT_EQ(::chmod(dir_.c_str(), 0711), 0);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path folder = dir_ / ("folder" + std::to_string(n++));
    const std::string file = (folder / std::string(c.nameLength, 'p')).string();
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    ASSERT_EQ(::chown(folder.c_str(), twtest::kNobody, twtest::kNobody), 0);
    struct stat before{};
    if (c.mode != 0) {
      writeAll(file, old);
      ASSERT_EQ(::chown(file.c_str(), twtest::kNobody, twtest::kNobody), 0);
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
      ASSERT_EQ(::stat(file.c_str(), &before), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), c.folder), 0);
    // The child works on the profile the parent created, and its result code comes back as the
    // exit code. Clearing the umask there does not touch the parent's.
    const int result = twtest::exit_code_as_nobody([&] {
      ::umask(0);
      return int(IccProfSaveUTF8(h, file.c_str()));
    });
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(result, int(c.result));

    struct stat after{};
    // Reported without ending the test, so the remaining cases still run.
    if (::stat(file.c_str(), &after) != 0) {
      ADD_FAILURE() << "no file at the name";
      continue;
    }
    // After a refusal the 200 old bytes must still be there, not a truncated or half-written file.
    EXPECT_EQ(readAll(file), c.result == IccProfSuccess ? profile : old);
    EXPECT_EQ(after.st_mode & 07777, c.after);
    if (c.mode != 0) {
      // The same inode number means the file was written in place; a different one means a new
      // file took over the name.
      EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
    }
    const auto entries = std::distance(std::filesystem::directory_iterator(folder), {});
    EXPECT_EQ(entries, 1) << "a temporary file stayed behind";
  }
}

}  // namespace
}  // namespace iccwrap
