// ZipCompress and ZipDecompress through the exports, checked against
// Debian's zip and unzip, and against archives crafted to escape the target
// or damaged.
#include <fcntl.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "cream_test_support.h"
#include "twtest/fifo.h"
#include "twtest/zip_bytes.h"

namespace {

using creamtest::quoted;
using twtest::little_endian;
using twtest::read_file;
using twtest::write_file;

// Output of a shell command; the exit status in *status.
std::string run(std::string const& command, int* status = nullptr) {
  std::string out;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  int const rc = ::pclose(pipe);
  if (status) *status = rc;
  return out;
}

// An archive with the given entries, names as written; deflated or stored (method 0).
void craft(std::string const& archive, std::vector<std::pair<std::string, std::string>> const& entries,
           int method = Z_DEFLATED) {
  zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (auto const& [name, content] : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    if (!content.empty()) zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

// Where the first entry's data lies in the archive, by its local header.
struct EntryData {
  std::size_t at;
  std::size_t size;
};
EntryData first_entry_data(std::string const& archive) {
  return {30 + little_endian(archive, 26, 2) + little_endian(archive, 28, 2), little_endian(archive, 18, 4)};
}

// Where the zip64 field of the first central directory entry starts, or npos.
std::size_t first_central_zip64_field(std::string const& archive) {
  std::size_t const entry = archive.find("PK\x01\x02");
  if (entry == std::string::npos) return entry;
  std::size_t at = entry + 46 + little_endian(archive, entry + 28, 2);
  std::size_t const end = at + little_endian(archive, entry + 30, 2);
  for (; at + 4 <= end; at += 4 + little_endian(archive, at + 2, 2))
    if (little_endian(archive, at, 2) == 1) return at;
  return std::string::npos;
}

// The entry count of the end record (the last one in the archive), or npos
// when there is none.
std::size_t end_record_count(std::string const& archive) {
  std::size_t const end = archive.rfind("PK\x05\x06");
  if (end == std::string::npos || end + 22 > archive.size()) return std::string::npos;
  return little_endian(archive, end + 10, 2);
}

// The entry count of the zip64 end record that the locator right before the
// end record points to, or npos when no locator precedes it.
std::size_t zip64_record_count(std::string const& archive) {
  std::size_t const end = archive.rfind("PK\x05\x06");
  if (end == std::string::npos || end < 20 || archive.compare(end - 20, 4, "PK\x06\x07") != 0)
    return std::string::npos;
  std::size_t const record = little_endian(archive, end - 20 + 8, 8);
  if (record + 56 > archive.size() || archive.compare(record, 4, "PK\x06\x06") != 0) return std::string::npos;
  return little_endian(archive, record + 32, 8);
}

class ZipResources : public creamtest::CreamTest {
 protected:
  creamtest::Answer compress(std::string const& src, std::string const& dst) {
    return lib.post("ZipCompress", R"({"srcPath":)" + quoted(src) + R"(,"dstPath":)" + quoted(dst) + "}");
  }
  creamtest::Answer decompress(std::string const& src, std::string const& dst) {
    return lib.post("ZipDecompress", R"({"srcPath":)" + quoted(src) + R"(,"dstPath":)" + quoted(dst) + "}");
  }
  std::vector<std::string> members(std::string const& archive) {
    auto names = twtest::lines(run("unzip -Z1 " + archive));
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ZipResources, CompressedFolderOpensWithUnzip) {
  write_file(path("src/top.txt"), "top level");
  write_file(path("src/sub/deep.bin"), std::string("\x00\x01\x02", 3) + std::string(200000, 'z'));
  std::filesystem::create_directories(path("src/empty"));
  auto const a = compress(path("src"), path("out.zip"));
  ASSERT_EQ(a.status, 200) << a.text;
  EXPECT_EQ(a.value().serialize(0),
            R"({"dstPath":)" + quoted(path("out.zip")) + R"(,"srcPath":)" + quoted(path("src")) + "}");

  int status = -1;
  run("unzip -tq " + path("out.zip"), &status);
  EXPECT_EQ(status, 0) << "unzip finds the archive sound";
  EXPECT_EQ(members(path("out.zip")), (std::vector<std::string>{"sub/deep.bin", "top.txt"}));
  EXPECT_EQ(run("unzip -p " + path("out.zip") + " sub/deep.bin"), read_file(path("src/sub/deep.bin")));
  EXPECT_EQ(run("unzip -p " + path("out.zip") + " top.txt"), "top level");
  EXPECT_NE(run("unzip -Zv " + path("out.zip")).find("deflated"), std::string::npos);

  // A single file is stored under its bare name; an older archive is replaced.
  EXPECT_EQ(compress(path("src/top.txt"), path("out.zip")).status, 200);
  EXPECT_EQ(members(path("out.zip")), (std::vector<std::string>{"top.txt"}));
}

// A linked folder is packed as the copy takes it: its files under the link's
// name, under each name when two links reach it; a dangling link fails the
// archive.
TEST_F(ZipResources, LinkedFoldersArePackedUnderTheLinksName) {
  write_file(path("outside/three.txt"), "three");
  write_file(path("outside/sub/four.txt"), "four");
  struct Case {
    char const* name;
    std::vector<std::pair<std::string, std::string>> links;  // name in src, target
    int status;
    std::vector<std::string> members;
  };
  Case const cases[] = {
      {"a link to a folder outside",
       {{"shared", path("outside")}},
       200,
       {"one.txt", "shared/sub/four.txt", "shared/three.txt"}},
      {"two links to one folder",
       {{"shared", path("outside")}, {"again", path("outside")}},
       200,
       {"again/sub/four.txt", "again/three.txt", "one.txt", "shared/sub/four.txt", "shared/three.txt"}},
      {"a dangling link", {{"shared", path("outside")}, {"gone", path("missing")}}, 500, {}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(path("src"));
    write_file(path("src/one.txt"), "one");
    for (auto const& [name, target] : c.links) std::filesystem::create_directory_symlink(target, path("src/" + name));
    std::string const archive = path("linked.zip");
    auto const a = compress(path("src"), archive);
    EXPECT_EQ(a.status, c.status) << a.text;
    if (c.status != 200) {
      EXPECT_EQ(a.errorMessage(), "Failed to compress src path as a zip file.");
      EXPECT_FALSE(std::filesystem::exists(archive));
      continue;
    }
    if (a.status != 200) continue;
    auto const names = members(archive);
    EXPECT_EQ(names, c.members);
    for (auto const& name : names) {
      std::string const packed = name == "one.txt" ? "src/one.txt" : "outside/" + name.substr(name.find('/') + 1);
      EXPECT_EQ(run("unzip -p " + archive + " " + name), read_file(path(packed))) << name;
    }
    std::filesystem::remove(archive);
  }
}

// The archive that a new one replaces is not packed into it, nor is a link to
// it, when it lies in the folder packed: through a temporary as in place.
TEST_F(ZipResources, AnOlderArchiveInTheFolderPackedIsLeftOut) {
  write_file(path("src/one.txt"), "one");
  std::string const archive = path("src/packed.zip");
  ASSERT_EQ(compress(path("src"), archive).status, 200);
  ASSERT_EQ(members(archive), std::vector<std::string>{"one.txt"});
  std::filesystem::create_symlink("packed.zip", path("src/latest.zip"));
  auto const a = compress(path("src"), archive);
  ASSERT_EQ(a.status, 200) << a.text;
  EXPECT_EQ(members(archive), std::vector<std::string>{"one.txt"});
}

// The archive is written beside its name first: that must not fail for a
// name as long as the file system takes.
TEST_F(ZipResources, ArchivesTakeNamesAsLongAsTheFileSystemDoes) {
  write_file(path("src/top.txt"), "top level");
  for (auto const& [label, name] : creamtest::long_file_names()) {
    SCOPED_TRACE(label);
    for (char const* onto : {"onto nothing", "onto an archive"}) {
      auto const a = compress(path("src"), path(name));
      ASSERT_EQ(a.status, 200) << onto << " " << a.text;
      EXPECT_EQ(members("'" + path(name) + "'"), std::vector<std::string>{"top.txt"}) << onto;
    }
    std::filesystem::remove(path(name));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("")), {}), 1) << "only src is left";
  }
}

// An older archive is replaced as a copy replaces a file: it keeps its mode,
// and one that is held, or that its user may not write, stays as it was.
TEST_F(ZipResources, ReplacesOnlyAnArchiveItsUserMayWrite) {
  bool const root = ::geteuid() == 0;
  std::string const own = path("own");
  std::filesystem::create_directory(own);
  creamtest::hand_to_nobody(dir.path(), own);
  write_file(path("source.txt"), "packed");
  ASSERT_EQ(::chmod(path("source.txt").c_str(), 0644), 0);
  std::string const archive = own + "/a.zip";
  std::string const body = R"({"srcPath":)" + quoted(path("source.txt")) + R"(,"dstPath":)" + quoted(archive) + "}";

  struct Case {
    char const* name;
    mode_t mode;
    bool held;    // by a FileLock of this process
    bool asRoot;  // compressed by root instead
    int status;
  };
  Case const cases[] = {
      {"a held archive", 0644, true, false, 500},
      {"a read-only archive", 0444, false, false, 500},
      {"an archive of mode 0640", 0640, false, false, 200},
      {"a writable archive", 0644, false, false, 200},
      {"a read-only archive, by root", 0444, false, true, 200},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asRoot && !root) continue;
    std::filesystem::remove_all(archive);
    write_file(archive, "old content");
    creamtest::give_to_nobody(archive);
    std::string lock;
    if (c.held) {
      auto const held = lib.post("FileLock", R"({"path":)" + quoted(archive) + R"(,"data":"old content"})");
      ASSERT_EQ(held.status, 200) << held.text;
      lock = held.value().toString();
    }
    ASSERT_EQ(::chmod(archive.c_str(), c.mode), 0);
    ino_t const before = creamtest::inode_of(archive);

    auto const a = c.asRoot ? lib.post("ZipCompress", body) : creamtest::as_nobody("ZipCompress", "POST", body);
    EXPECT_EQ(a.status, c.status) << a.text;
    EXPECT_EQ(a.errorMessage(), c.status == 200 ? "" : "Failed to compress src path as a zip file.");
    creamtest::expect_after_copy(archive, before, c.mode, c.status == 200);
    if (c.status == 200)
      EXPECT_EQ(run("unzip -p " + archive + " source.txt"), "packed");
    else
      EXPECT_EQ(read_file(archive), "old content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(own), {}), 1) << "no temporary is left";
    if (c.held) {
      EXPECT_EQ(lib.call("FileLock", "DELETE", R"({"id":)" + creamtest::quoted(lock) + "}", "", "").status, 200);
    }
  }
}

// With -fz every entry's size in the central directory stands in its zip64 field.
TEST_F(ZipResources, ZipMadeByDebianZipExtractsToTheSameFiles) {
  write_file(path("orig/a.txt"), "alpha");
  write_file(path("orig/dir/b.bin"), std::string(70000, '\x7f'));
  write_file(path("orig/dir/deeper/c"), "");
  struct Flavour {
    std::string folder;
    char const* options;
  };
  for (auto const& [folder, options] : {Flavour{"plain", "-qr"}, Flavour{"zip64", "-qr -fz"}}) {
    SCOPED_TRACE(options);
    std::string const archive = path(folder + ".zip");
    std::string const out = path(folder + "/out");
    int status = -1;
    run("cd " + path("orig") + " && zip " + options + " " + archive + " .", &status);
    ASSERT_EQ(status, 0);

    // Into a folder that does not exist yet; folder entries are made too.
    auto const a = decompress(archive, out);
    ASSERT_EQ(a.status, 200) << a.text;
    for (char const* name : {"a.txt", "dir/b.bin", "dir/deeper/c"})
      EXPECT_EQ(read_file(out + "/" + name), read_file(path(std::string("orig/") + name))) << name;

    // Over existing files: same names are replaced, others stay.
    write_file(out + "/a.txt", "changed");
    write_file(out + "/dir/b.bin", "changed too");
    write_file(out + "/mine", "stays");
    EXPECT_EQ(decompress(archive, out).status, 200);
    EXPECT_EQ(read_file(out + "/a.txt"), "alpha");
    EXPECT_EQ(read_file(out + "/dir/b.bin"), read_file(path("orig/dir/b.bin")));
    EXPECT_EQ(read_file(out + "/mine"), "stays");

    // A file held by a file lock is neither emptied nor written.
    auto const held = lib.post("FileLock", R"({"path":)" + quoted(out + "/a.txt") + R"(,"data":"held"})");
    ASSERT_EQ(held.status, 200) << held.text;
    auto const refused = decompress(archive, out);
    EXPECT_EQ(refused.status, 500);
    EXPECT_EQ(refused.errorMessage(), "Failed to decompress src path.");
    EXPECT_EQ(read_file(out + "/a.txt"), "held");
    EXPECT_EQ(lib.call("FileLock", "DELETE", R"({"id":)" + quoted(held.value().toString()) + "}", "", "").status, 200);
  }
}

TEST_F(ZipResources, RoundTripKeepsEveryFileAndEmptyArchivesWork) {
  write_file(path("src/one"), "1");
  write_file(path("src/x/y/two"), "2");
  ASSERT_EQ(compress(path("src"), path("rt.zip")).status, 200);
  ASSERT_EQ(decompress(path("rt.zip"), path("back")).status, 200);
  EXPECT_EQ(read_file(path("back/one")), "1");
  EXPECT_EQ(read_file(path("back/x/y/two")), "2");

  std::filesystem::create_directories(path("hollow/empty"));
  ASSERT_EQ(compress(path("hollow"), path("hollow.zip")).status, 200);
  EXPECT_NE(run("unzip -l " + path("hollow.zip") + " 2>&1").find("zipfile is empty"), std::string::npos);
  EXPECT_EQ(decompress(path("hollow.zip"), path("hollow_out")).status, 200);
  EXPECT_TRUE(std::filesystem::is_directory(path("hollow_out")));
}

TEST_F(ZipResources, EntriesThatEscapeTheTargetAreRefused) {
  std::filesystem::create_directories(path("outside"));
  std::filesystem::create_directories(path("target"));
  std::filesystem::create_directory_symlink(path("outside"), path("target/link"));
  std::filesystem::create_symlink(path("outside/linked.txt"), path("target/linked.txt"));
  struct Case {
    std::string entry;
    std::string escaped;  // where the entry would have landed
  };
  std::vector<Case> const cases = {
      {"../escaped.txt", path("escaped.txt")},
      {"sub/../../escaped.txt", path("escaped.txt")},
      {"..\\escaped.txt", path("escaped.txt")},
      {"//" + path("outside/rooted.txt").substr(1), path("outside/rooted.txt")},
      {"link/through.txt", path("outside/through.txt")},
      // A link at the entry's own name is not written through.
      {"linked.txt", path("outside/linked.txt")},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.entry);
    std::string const archive = path("evil.zip");
    craft(archive, {{"fine.txt", "ok"}, {c.entry, "pwned"}});
    auto const a = decompress(archive, path("target"));
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.errorMessage(), "Failed to decompress src path.");
    EXPECT_FALSE(std::filesystem::exists(c.escaped));
    EXPECT_EQ(read_file(path("target/fine.txt")), "ok") << "entries before the bad one stay";
  }
  // A single leading separator is only dropped.
  craft(path("rooted.zip"), {{"/inside.txt", "in"}});
  EXPECT_EQ(decompress(path("rooted.zip"), path("target")).status, 200);
  EXPECT_EQ(read_file(path("target/inside.txt")), "in");
}

TEST_F(ZipResources, BadSourcesAndTargetsAreReported) {
  write_file(path("not.zip"), "this is no archive");
  write_file(path("file"), "x");
  struct Case {
    char const* resource;
    std::string body;
    int status;
    std::string message;
  };
  std::vector<Case> const cases = {
      {"ZipCompress", R"({"dstPath":"x"})", 400, "'srcPath' is required."},
      {"ZipDecompress", R"({"srcPath":"x"})", 400, "'dstPath' is required."},
      {"ZipCompress", R"({"srcPath":)" + quoted(path("none")) + R"(,"dstPath":)" + quoted(path("x")) + "}", 400,
       "Input path is not existed."},
      {"ZipDecompress", R"({"srcPath":)" + quoted(dir.path()) + R"(,"dstPath":)" + quoted(path("x")) + "}", 400,
       "Input path is not existed."},
      {"ZipCompress", R"({"srcPath":)" + quoted(path("file")) + R"(,"dstPath":)" + quoted(path("no/such/a.zip")) + "}",
       500, "Failed to compress src path as a zip file."},
      {"ZipDecompress", R"({"srcPath":)" + quoted(path("not.zip")) + R"(,"dstPath":)" + quoted(path("o")) + "}", 500,
       "Failed to decompress src path."},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.body);
    auto const a = lib.post(c.resource, c.body);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.errorMessage(), c.message);
  }
  EXPECT_FALSE(std::filesystem::exists(path("no")));

  // Packing a file onto its own name reads it before the archive replaces it.
  ASSERT_EQ(compress(path("file"), path("file")).status, 200);
  EXPECT_EQ(run("unzip -p " + path("file") + " file"), "x");
}

// An entry comes out whole or the extraction fails: deflated data that
// reaches a final block early ends the read without any error of its own,
// and only a fully read entry has its CRC-32 checked.
TEST_F(ZipResources, DamagedEntriesFail) {
  std::string content;
  for (int i = 0; i < 200000; ++i) content += static_cast<char>(i * 31 % 251 + i / 4096);
  content.append(200000, 'x');
  write_file(path("src/big.bin"), content);
  struct Case {
    char const* name;
    int method;
    bool zip64;  // by Debian's zip with -fz, instead of crafted
    void (*damage)(char* data, std::size_t size);
  };
  auto const flip = [](char* data, std::size_t size) { data[size / 2] ^= 0x01; };
  Case const cases[] = {
      {"deflated data that ends early", Z_DEFLATED, false,
       [](char* data, std::size_t size) { std::fill_n(data + size / 2 - 32, 64, '\xFF'); }},
      {"a stored entry with one byte flipped", 0, false, flip},
      {"a stored entry sized in its zip64 field, one byte flipped", 0, true, flip},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    std::string const archive = path("damaged.zip");
    std::filesystem::remove(archive);
    if (c.zip64) {
      int status = -1;
      run("cd " + path("src") + " && zip -qr -fz -0 " + archive + " big.bin", &status);
      ASSERT_EQ(status, 0);
    } else {
      craft(archive, {{"big.bin", content}}, c.method);
    }
    std::string bytes = read_file(archive);
    EntryData entry = first_entry_data(bytes);
    if (c.zip64) entry.size = content.size();  // its local header holds the marker
    ASSERT_LE(entry.at + entry.size, bytes.size());
    ASSERT_GT(entry.size, 64u);
    c.damage(bytes.data() + entry.at, entry.size);
    write_file(archive, bytes);
    write_file(path("out/big.bin"), "an older file of the entry's name");

    auto const a = decompress(archive, path("out"));
    EXPECT_EQ(a.status, 500) << a.text;
    EXPECT_EQ(a.errorMessage(), "Failed to decompress src path.");
  }
}

// A size marked for the zip64 field that no such field holds is damage,
// refused before the file of the entry's name is touched.
TEST_F(ZipResources, AMarkedSizeWithoutItsZip64FieldFails) {
  write_file(path("src/a.txt"), "hello\n");
  int status = -1;
  run("cd " + path("src") + " && zip -q -fz " + path("sound.zip") + " a.txt", &status);
  ASSERT_EQ(status, 0);
  std::string const sound = read_file(path("sound.zip"));
  std::size_t const field = first_central_zip64_field(sound);
  ASSERT_NE(field, std::string::npos);
  ASSERT_EQ(little_endian(sound, field + 2, 2), 8u) << "only the uncompressed size is marked";
  struct Case {
    char const* name;
    std::size_t at;  // of the byte changed
    char value;
  };
  Case const cases[] = {
      {"a field of another kind", field, '\x77'},
      // Its last four bytes then read as an empty field of kind 0.
      {"a zip64 field too short", field + 2, '\x04'},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = sound;
    bytes.at(c.at) = c.value;
    write_file(path("damaged.zip"), bytes);
    write_file(path("out/a.txt"), "an older file of the entry's name");
    auto const a = decompress(path("damaged.zip"), path("out"));
    EXPECT_EQ(a.status, 500) << a.text;
    EXPECT_EQ(a.errorMessage(), "Failed to decompress src path.");
    EXPECT_EQ(read_file(path("out/a.txt")), "an older file of the entry's name");
  }
  EXPECT_EQ(decompress(path("sound.zip"), path("out")).status, 200);
  EXPECT_EQ(read_file(path("out/a.txt")), "hello\n");
}

// A FIFO at an entry's name is never waited on: with nobody reading it the
// open fails at once, with a reader the emptying fails; nothing is written
// into it and it stays a FIFO.
TEST_F(ZipResources, AFifoAtAnEntrysNameFailsTheExtraction) {
  craft(path("a.zip"), {{"pipe", "content"}});
  std::filesystem::create_directory(path("out"));
  std::string const fifo = path("out/pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (bool const reading : {false, true}) {
    SCOPED_TRACE(reading ? "someone reads it" : "nobody reads it");
    int const reader = reading ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    ASSERT_EQ(reader >= 0, reading);
    creamtest::Answer a;
    EXPECT_TRUE(twtest::ends_without_fifo_partner(fifo, [&] { a = decompress(path("a.zip"), path("out")); }))
        << "the extraction waited for a reader";
    EXPECT_EQ(a.status, 500) << a.text;
    EXPECT_EQ(a.errorMessage(), "Failed to decompress src path.");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    if (reading) {
      char byte;
      EXPECT_EQ(::read(reader, &byte, 1), 0) << "nothing was written into it";
      ::close(reader);
    }
  }
}

// Archives of 0xFFFF entries and more, of empty files: more than the end
// record's counts hold takes the zip64 end record, and every entry comes out
// whether the count stands there or not. Where it does not (an end record
// of 0xFFFF alone) the list ends where the central directory does, not at
// any failure after 0xFFFF entries. Slow (each row packs or extracts 65,535
// files or more): keep to these rows.
TEST_F(ZipResources, ArchivesOfMoreThan65535EntriesAreWrittenAndExtractedWhole) {
  constexpr std::size_t kNone = std::string::npos;
  enum class Maker { Product, InfoZip, EarlierProduct, EarlierProductDamaged };
  struct Case {
    char const* name;
    std::size_t files;  // in the folder packed
    Maker maker;
    std::size_t endCount;
    std::size_t zip64Count;  // kNone: no zip64 end record
    int status;
    std::size_t extracted;
  };
  Case const cases[] = {
      {"the product's archive of 65,535 files", 65535, Maker::Product, 0xFFFF, kNone, 200, 65535},
      {"zip -qr of 65,535 files", 65535, Maker::InfoZip, 0xFFFF, kNone, 200, 65535},
      {"the product's archive of 65,536 files", 65536, Maker::Product, 0xFFFF, 65536, 200, 65536},
      {"65,536 entries as the product wrote them before", 65536, Maker::EarlierProduct, 0xFFFF, kNone, 200, 65536},
      {"the same with its last central header's signature broken", 65536, Maker::EarlierProductDamaged, 0xFFFF,
       kNone, 500, 65535},
  };
  auto const name_of = [](std::size_t i) {
    std::string const digits = std::to_string(i);
    return "f" + std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
  };
  std::string const src = path("src");
  std::filesystem::create_directory(src);
  std::size_t made = 0;
  std::string earlier;  // the archive as the product wrote it before
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    for (; made < c.files; ++made) {
      int const fd = ::open((src + "/" + name_of(made)).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      ::close(fd);
    }
    std::string const archive = path("large.zip");
    std::filesystem::remove(archive);
    if (c.maker == Maker::Product) {
      auto const a = compress(src, archive);
      ASSERT_EQ(a.status, 200) << a.text;
    } else if (c.maker == Maker::InfoZip) {
      int status = -1;
      run("cd " + src + " && zip -qr " + archive + " .", &status);
      ASSERT_EQ(status, 0);
    } else if (earlier.empty()) {
      // Made once; the damaged one is a copy.
      std::vector<std::pair<std::string, std::string>> entries;
      for (std::size_t i = 0; i < c.files; ++i) entries.emplace_back(name_of(i), "");
      craft(archive, entries);
      earlier = read_file(archive);
    } else {
      write_file(archive, earlier);
    }
    std::string bytes = read_file(archive);
    if (c.maker == Maker::EarlierProductDamaged) {
      std::size_t const last = bytes.rfind("PK\x01\x02");
      ASSERT_NE(last, std::string::npos);
      bytes[last + 3] = '\x07';
      write_file(archive, bytes);
    }
    EXPECT_EQ(end_record_count(bytes), c.endCount);
    EXPECT_EQ(zip64_record_count(bytes), c.zip64Count);
    if (c.maker == Maker::Product || c.maker == Maker::InfoZip) {
      int status = -1;
      std::string const report = run("unzip -tqq " + archive + " 2>&1", &status);
      EXPECT_EQ(status, 0) << report;
    }

    std::string const out = path("out");
    std::filesystem::remove_all(out);
    auto const a = decompress(archive, out);
    EXPECT_EQ(a.status, c.status) << a.text;
    EXPECT_EQ(a.errorMessage(), c.status == 200 ? "" : "Failed to decompress src path.");
    EXPECT_EQ(static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(out), {})), c.extracted);
  }
}

}  // namespace
