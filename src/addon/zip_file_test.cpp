/*
 * Builds small zip packages in a temporary folder and runs ZipFile on them: extraction, lookup by
 * name, the size call and the content call, and refusals. Typically the fixture's package writes
 * the archive, a call reads it, and the test then looks at the result, the destination folder or
 * the notifications a Recorder collected. Damaged packages come about either by writing a member
 * short from the start or by altering bytes of a finished archive on disk. ZipFile opens the
 * archive anew for each call, so a call sees the bytes last written to its path.
 */
#include "zip_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include <twtest/fifo.h>
#include <twtest/zip_bytes.h>

#include "test_support.h"

namespace plg {
namespace {

namespace stdfs = std::filesystem;
using plgtest::Member;

class ZipFileTest : public ::testing::Test {
protected:
    // EXPECT is used because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns a ZipFile. Packages made in one test share a path unless they are
    // given different names.
    ZipFile package(const std::vector<Member>& members, const std::string& name = "p.zip") {
        std::string path = dir / name;
        EXPECT_TRUE(plgtest::writeZip(path, members));
        return ZipFile(Path(path));
    }
    // Two levels below the temporary folder and not made beforehand, so extraction has to create
    // the parents, and a member climbing one or two levels would land where the tests can look for
    // it.
    std::string dest() const { return dir / "reg/alpha"; }
    plgtest::TempDir dir;
};

TEST_F(ZipFileTest, ExtractsEverythingButRootManifestWithProgress) {
    ZipFile zip = package({{"manifest.json", "{}"},
                           {"linux.x86_64/", "", plgtest::kUnixFolder},
                           {"linux.x86_64/liba_x64.so", "library"},
                           {".sign", "sig"}});
    plgtest::Recorder recorder;
    ASSERT_TRUE(zip.extractAll(Path(dest()), "Plugin.install", 0.1, 0.7));
    EXPECT_FALSE(stdfs::exists(dest() + "/manifest.json"));
    EXPECT_EQ(plgtest::readFile(dest() + "/linux.x86_64/liba_x64.so"), "library");
    EXPECT_EQ(plgtest::readFile(dest() + "/.sign"), "sig");
    ASSERT_EQ(recorder.all.size(), 3u);
    const char* names[] = {"linux.x86_64/", "linux.x86_64/liba_x64.so", ".sign"};
    // The skipped manifest is not reported but still counts as one of the four entries, so the
    // first report is for entry 2: 0.1 + 2 * 0.6 / 4 = 0.4. Each further entry adds 0.15, and the
    // last reaches the upper end exactly.
    const double progress[] = {0.4, 0.55, 0.7};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recorder.all[i].key, "Plugin.install.extract");
        EXPECT_EQ(recorder.all[i].message, names[i]);
        EXPECT_NEAR(recorder.all[i].progress, progress[i], 1e-9);
    }
}

// The skip compares the whole stored name with its case, unlike readMember, whose lookup ignores
// case.
TEST_F(ZipFileTest, OnlyTheExactRootManifestIsSkipped) {
    ZipFile zip = package({{"sub/manifest.json", "inner"}, {"Manifest.json", "cased"}, {"manifest.json", "{}"}});
    ASSERT_TRUE(zip.extractAll(Path(dest()), "", 0, 1));
    EXPECT_EQ(plgtest::readFile(dest() + "/sub/manifest.json"), "inner");
    EXPECT_EQ(plgtest::readFile(dest() + "/Manifest.json"), "cased");
}

TEST_F(ZipFileTest, RebuildsDestinationFromNothing) {
    // Writing this file also makes the destination folder exist, so extractAll has to take the
    // branch that removes the old tree.
    plgtest::writeFile(dest() + "/old/stale.so", "old");
    ZipFile zip = package({{"new.txt", "new"}});
    plgtest::Recorder recorder;
    ASSERT_TRUE(zip.extractAll(Path(dest()), "Plugin.install", 0.5, 0.5));  // from == to: no reports
    EXPECT_FALSE(stdfs::exists(dest() + "/old"));
    EXPECT_EQ(plgtest::readFile(dest() + "/new.txt"), "new");
    EXPECT_TRUE(recorder.all.empty());
}

// Neither attribute value has the Unix directory bit, so only the trailing "/" marks "data/" as a
// folder. Taken for a file, it would be written as an empty "data" and leave no folder for
// "data/table.bin".
TEST_F(ZipFileTest, FolderEntriesWithoutUnixBitStillBecomeFolders) {
    ZipFile zip = package({{"data/", "", 0x10}, {"data/table.bin", "t", 0x20}});
    ASSERT_TRUE(zip.extractAll(Path(dest()), "", 0, 1));
    EXPECT_EQ(plgtest::readFile(dest() + "/data/table.bin"), "t");
}

TEST_F(ZipFileTest, DestinationThatIsAFileIsKeptAndExtractionFails) {
    plgtest::writeFile(dest(), "a file");
    ZipFile zip = package({{"a.txt", "a"}});
    // extractAll removes only a folder at the destination and makes no directories over a file.
    // The failure comes later, when "a.txt" cannot be opened for writing below something that is
    // not a folder.
    EXPECT_FALSE(zip.extractAll(Path(dest()), "", 0, 1));
    EXPECT_EQ(plgtest::readFile(dest()), "a file");
}

// A harmless member comes first in each row, so a missing "ok.txt" shows that the names were
// checked in a pass of their own before anything was written. In the fifth row "link/escaped.txt"
// is a fine name by itself; the package is refused for the link, whose target goes from depth 0 to
// -1.
TEST_F(ZipFileTest, RefusesMembersLeadingOutAndKeepsNothing) {
    const std::vector<Member> hostile[] = {
        {{"ok.txt", "x"}, {"../escaped.txt", "evil"}},
        {{"ok.txt", "x"}, {"sub/../../escaped.txt", "evil"}},
        {{"ok.txt", "x"}, {"sub\\..\\..\\escaped.txt", "evil"}},
        {{"ok.txt", "x"}, {"/abs/escaped.txt", "evil"}},
        {{"ok.txt", "x"}, {"link", "../../", plgtest::kUnixLink}, {"link/escaped.txt", "evil"}},
        {{"ok.txt", "x"}, {"sub/link", "/etc", plgtest::kUnixLink}},
    };
    for (const auto& members : hostile) {
        // Written anew for each row: it must survive the refusal, since the old destination is
        // removed only after the check of all members has passed.
        plgtest::writeFile(dest() + "/previous.so", "installed before");
        ZipFile zip = package(members);
        EXPECT_FALSE(zip.extractAll(Path(dest()), "Plugin.install", 0.1, 0.7)) << members[1].name;
        EXPECT_FALSE(stdfs::exists(dir / "escaped.txt"));
        EXPECT_FALSE(stdfs::exists(dir / "reg/escaped.txt"));
        EXPECT_FALSE(stdfs::exists(dest() + "/ok.txt")) << members[1].name;
        EXPECT_EQ(plgtest::readFile(dest() + "/previous.so"), "installed before");
    }
}

TEST_F(ZipFileTest, LinksThatStayInsideAreWrittenAsPlainFiles) {
    ZipFile zip = package({{"lib/libx.so.1", "code"}, {"lib/libx.so", "libx.so.1", plgtest::kUnixLink},
                           {"lib/up", "../lib/libx.so.1", plgtest::kUnixLink}});
    ASSERT_TRUE(zip.extractAll(Path(dest()), "", 0, 1));
    // writeMember puts a link member's data into an ordinary file, so the extracted "libx.so"
    // holds the target's name as its content, not the code of the library.
    EXPECT_FALSE(stdfs::is_symlink(dest() + "/lib/libx.so"));
    EXPECT_EQ(plgtest::readFile(dest() + "/lib/libx.so"), "libx.so.1");
}

TEST(MemberNameTest, SafeNamesAndLinkTargets) {
    EXPECT_TRUE(isSafeMemberName("a/b/c.txt"));
    EXPECT_TRUE(isSafeMemberName("a/..b/c"));
    EXPECT_TRUE(isSafeMemberName("./a"));
    EXPECT_FALSE(isSafeMemberName(".."));
    EXPECT_FALSE(isSafeMemberName("a/.."));
    EXPECT_FALSE(isSafeMemberName("\\a"));
    EXPECT_TRUE(isSafeLinkTarget("a/b/link", "../c"));
    EXPECT_TRUE(isSafeLinkTarget("a/link", "../c"));
    EXPECT_FALSE(isSafeLinkTarget("link", "../c"));
    // The depth is tested at each step, not at the end: the link's folder gives 1, "b" 2, then the
    // three ".." give 1, 0 and -1, which refuses it. The final "c" would bring the sum back to 0,
    // so a test of the end alone would let it pass.
    EXPECT_FALSE(isSafeLinkTarget("a/link", "b/../../../c"));
    EXPECT_FALSE(isSafeLinkTarget("a/link", ""));
}

TEST_F(ZipFileTest, ReadsMembersByNameIgnoringCase) {
    // The length is stated because the content holds a zero: 7 bytes of JSON, the zero and 4 of
    // "tail" make 12. readManifest cuts at the zero, while readMember gives all 12.
    ZipFile zip = package({{"manifest.json", std::string("{\"n\":1}\0tail", 12)}, {"ten.bytes", "0123456789"}});
    EXPECT_EQ(zip.readManifest(), "{\"n\":1}");
    auto bytes = zip.readMember("MANIFEST.JSON");
    EXPECT_EQ(bytes.size(), 12u);
    EXPECT_TRUE(zip.readMember("absent").empty());
    EXPECT_TRUE(zip.readMember(std::string(300, 'a')).empty());

    uint32_t size = 0;
    EXPECT_EQ(zip.getMemberContent("ten.bytes", nullptr, &size), PLG_OK);
    EXPECT_EQ(size, 10u);
    char buffer[4] = {};
    // Four of the ten bytes are asked for, so the read stops there and no CRC-32 is checked.
    size = 4;
    EXPECT_EQ(zip.getMemberContent("ten.bytes", buffer, &size), PLG_OK);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(size, 4u);
    // With a null size the call returns as soon as the member is found, so it only tests for
    // existence and leaves the buffer alone.
    EXPECT_EQ(zip.getMemberContent("ten.bytes", buffer, nullptr), PLG_OK);
    EXPECT_EQ(zip.getMemberContent("nine.bytes", nullptr, &size), PLG_E_FILE_NOT_FOUND);
}

TEST_F(ZipFileTest, NotAnArchive) {
    plgtest::writeFile(dir / "plain.zip", "this is not a zip archive");
    ZipFile zip{Path(dir / "plain.zip")};
    // exists looks at the path only and does not open the archive, so any file will do.
    EXPECT_TRUE(zip.exists());
    EXPECT_EQ(zip.readManifest(), "");
    uint32_t size = 0;
    EXPECT_EQ(zip.getMemberContent("manifest.json", nullptr, &size), PLG_E_FILE_INVALID);
    EXPECT_FALSE(zip.extractAll(Path(dest()), "", 0, 1));
    EXPECT_FALSE(ZipFile(Path(dir / "none.zip")).exists());
    EXPECT_EQ(package({{"other", "x"}}, "nomanifest.zip").readManifest(), "");
}

// A FIFO at the package path reads as a file that is no package, at once
// and with nobody at its other end; a link to a package is read through.
TEST_F(ZipFileTest, OnlyARegularFileIsOpenedAsAPackage) {
    std::string const fifo = dir / "fifo.zip";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ZipFile const zip{Path(fifo)};
    // Because the path exists, validate passes its first check and fails at the hash, which is why
    // its row below expects PLG_E_FAILED and not PLG_E_FILE_NOT_FOUND.
    EXPECT_TRUE(zip.exists());
    struct Case {
        const char* what;
        std::function<void()> call;
    } const cases[] = {
        {"manifest", [&] { EXPECT_EQ(zip.readManifest(), ""); }},
        {"member",
         [&] {
             uint32_t size = 0;
             EXPECT_EQ(zip.getMemberContent("manifest.json", nullptr, &size), PLG_E_FILE_INVALID);
         }},
        {"extraction", [&] { EXPECT_FALSE(zip.extractAll(Path(dest()), "", 0, 1)); }},
        {"signature", [&] { EXPECT_EQ(zip.validate(), PLG_E_FAILED); }},
    };
    // A blocking open of a FIFO for reading waits until a writer appears, so a call that opened it
    // that way would hang here instead of returning a wrong value.
    for (const Case& c : cases) EXPECT_TRUE(twtest::ends_without_fifo_partner(fifo, c.call)) << c.what;
    // The archive is refused before extractAll touches the destination, so not even an empty
    // folder may appear.
    EXPECT_FALSE(stdfs::exists(dest()));

    ZipFile const real = package({{"manifest.json", "{\"n\":1}"}});
    // The check for a regular file uses stat, which follows the link and sees the package behind
    // it.
    stdfs::create_symlink(real.path.string(), dir / "link.zip");
    EXPECT_EQ(ZipFile(Path(dir / "link.zip")).readManifest(), "{\"n\":1}");
}

TEST_F(ZipFileTest, DamagedMemberIsNeverExtractedOrReadAsWhole) {
    // Stored (not deflated) content can be altered in place; the CRC no longer matches.
    std::string path = dir / "damaged.zip";
    {
        zipFile z = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        zip_fileinfo info{};
        zipOpenNewFileInZip64(z, "data.bin", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);
        zipWriteInFileInZip(z, "ORIGINAL-CONTENT", 16);
        zipCloseFileInZip(z);
        zipClose(z, nullptr);
    }
    std::string bytes = plgtest::readFile(path);
    auto at = bytes.find("ORIGINAL-CONTENT");
    ASSERT_NE(at, std::string::npos);
    // One byte changes and the length stays the same, so the sizes still agree and only the CRC-32
    // can reveal the damage.
    bytes[at] = 'X';
    plgtest::writeFile(path, bytes);
    ZipFile zip{Path(path)};
    EXPECT_TRUE(zip.readMember("data.bin").empty());
    EXPECT_FALSE(zip.extractAll(Path(dest()), "", 0, 1));
    // The buffer has room for exactly the 16 bytes of the member. With a smaller one
    // getMemberContent would take the part as it comes and not report the mismatch.
    char buffer[16];
    uint32_t size = sizeof buffer;
    EXPECT_EQ(zip.getMemberContent("data.bin", buffer, &size), PLG_E_FAILED);
}

// Deflate data that ends early ends the read without an error, and minizip
// checks no CRC-32 of a member read short of its size.
TEST_F(ZipFileTest, MemberThatComesOutShortIsNeverExtracted) {
    // The data stops before its first byte or halfway through the 6000, so both a read that gives
    // nothing at all and one that ends after real data must count as failures.
    for (const size_t kept : {size_t{0}, size_t{3000}}) {
        SCOPED_TRACE(kept);
        Member library{"linux.x86_64/liba_x64.so", std::string(3000, 'L') + std::string(3000, 'M')};
        library.deflatedBytes = kept;
        ZipFile zip = package({{"manifest.json", "{}"}, library});
        EXPECT_FALSE(zip.extractAll(Path(dest()), "", 0, 1));
        EXPECT_TRUE(zip.readMember(library.name).empty());
        std::string buffer(library.content.size(), '\0');
        uint32_t size = static_cast<uint32_t>(buffer.size());
        EXPECT_EQ(zip.getMemberContent(library.name, buffer.data(), &size), PLG_E_FAILED);
    }
}

// The caller allocates the size it is given first, so a size the member's
// data cannot give is refused before anything is read.
TEST_F(ZipFileTest, AStatedSizeTheDataCannotGiveIsRefusedOnTheSizeCall) {
    std::string content;
    // The size of 224 has bits 12, 30 and 31 clear, so setting any of them below really raises the
    // stated size.
    for (int i = 0; i < 224; ++i) content += static_cast<char>('a' + i * 7 % 26);
    const std::string path = dir / "sound.zip";
    ZipFile sound = package({{"manifest.json", content}}, "sound.zip");
    uint32_t size = 0;
    // The unaltered archive must pass both calls first; otherwise the refusals below could have a
    // cause other than the changed sizes.
    ASSERT_EQ(sound.getMemberContent("manifest.json", nullptr, &size), PLG_OK);
    ASSERT_EQ(size, content.size());
    std::string buffer(size, '\0');
    ASSERT_EQ(sound.getMemberContent("manifest.json", buffer.data(), &size), PLG_OK);
    EXPECT_EQ(buffer, content);

    // Written as zip64, then given the 32-bit sizes of 0xFFFFFFFF in both
    // headers that a member too large for them has.
    const std::string wide = dir / "wide.zip";
    {
        // The last argument asks for zip64, the one before it is the compression level, and the 0
        // before that stores the data without deflate.
        zipFile z = zipOpen64(wide.c_str(), APPEND_STATUS_CREATE);
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(z, "manifest.json", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1), ZIP_OK);
        zipWriteInFileInZip(z, content.data(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(z);
        zipClose(z, nullptr);
    }
    const std::string soundBytes = plgtest::readFile(path);
    const std::string wideBytes = plgtest::readFile(wide);
    // In a zip central header the compressed size lies at offset 20, the uncompressed size at 24
    // and the offset of the local header at 42, each 4 bytes, little endian.
    const size_t central = twtest::central_header(soundBytes, "manifest.json");
    ASSERT_NE(central, std::string::npos);
    const uint32_t stated = static_cast<uint32_t>(twtest::little_endian(soundBytes, central + 24, 4));
    const uint32_t compressed = static_cast<uint32_t>(twtest::little_endian(soundBytes, central + 20, 4));
    struct Case {
        const char* what;
        const std::string& archive;
        uint32_t uncompressed, compressed;
        bool localToo;  // the local header states the same sizes
    } const cases[] = {
        {"bit 30 of the size set", soundBytes, stated | 1u << 30, compressed, false},
        {"bit 31 of the size set", soundBytes, stated | 1u << 31, compressed, false},
        {"a size its data could give, not the local header's", soundBytes, stated | 1u << 12, compressed, false},
        {"zip64 sizes read as 32-bit", wideBytes, 0xFFFFFFFF, 0xFFFFFFFF, true},
    };
    // Bits 30 and 31 state more than the compressed bytes times 1032 plus 1024. Bit 12 gives 224 +
    // 4096 = 4320, which 4 deflated bytes would already allow, so there the refusal comes from the
    // open, which compares the local header. In the last row a compressed size of 0xFFFFFFFF is
    // larger than the archive.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because the rows refer to shared archive bytes and each has to start from the
        // unaltered ones.
        std::string bytes = c.archive;
        const size_t at = twtest::central_header(bytes, "manifest.json");
        ASSERT_NE(at, std::string::npos);
        twtest::set_little_endian(bytes, at + 20, c.compressed, 4);
        twtest::set_little_endian(bytes, at + 24, c.uncompressed, 4);
        // Both headers must agree here, or the mismatch between them would be enough for a refusal
        // and the stated sizes would not be what is tested.
        if (c.localToo) {
            const auto local = static_cast<size_t>(twtest::little_endian(bytes, at + 42, 4));
            twtest::set_little_endian(bytes, local + 18, c.compressed, 4);
            twtest::set_little_endian(bytes, local + 22, c.uncompressed, 4);
        }
        plgtest::writeFile(dir / "damaged.zip", bytes);
        // Reset because it still holds an earlier value; the check after the call then shows that
        // a refusal stores no size.
        size = 0;
        EXPECT_EQ(ZipFile(Path(dir / "damaged.zip")).getMemberContent("manifest.json", nullptr, &size),
                  PLG_E_FILE_INVALID);
        EXPECT_EQ(size, 0u);
    }
}

}  // namespace
}  // namespace plg
